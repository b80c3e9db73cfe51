#pragma once
// The one top-level Qt window that shows a kit::Window. It paints the model's presentation values,
// only where something that can be seen changed and at the screen's pixel density; feeds the mouse (or one touch point)
// to the model's hit testing; stacks native widgets between painted layers. The model follows the
// window's size (the user resizes and maximises it); Ctrl+R rotates; the other desktop keys are
// in WindowKeys.
#include "Compositor.h"
#include "views/Window.h"
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <vector>

namespace kit::qt {

class WindowKeys;

class WindowHost : public QWidget {
    Q_OBJECT
public:
    explicit WindowHost(std::shared_ptr<Window> window, QWidget* parent = nullptr);
    ~WindowHost() override;

    const std::shared_ptr<Window>& window() const { return m_window; }
    static constexpr double kRotationSeconds = 0.4;
    // Turns the window: width and height swap (within the screen), and the model rotates.
    void rotate();
    // Brings the native widgets and layers up to date with the model now and marks what changed
    // for painting; false when nothing that can be seen changed.
    bool syncScene();
    // One frame now: syncScene(), then paints what it marked; false when nothing was painted.
    bool paintFrame();
    // The window as it shows now (native widgets included).
    QImage grabImage();
    bool saveScreenshot(const QString& path);
    // Frames painted so far (tests, benchmark): the window's own frames and Qt's exposures.
    int framesPainted() const { return m_frames; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent* event) override;

private:
    class Layer;
    void scheduleFrame();
    void frame();
    void paintLayer(QPainter& painter, int layer, const QRegion& region);
    // Puts the native widgets and the layers in `stack`'s order, bottom first.
    void restack(const std::vector<QWidget*>& stack);
    void followDevicePixelRatio();
    double timestamp() const;

    std::shared_ptr<Window> m_window;
    Compositor m_compositor;
    std::vector<Layer*> m_layers;           // painted layers above the natives (layer 1..n); layer 0 is this widget
    std::vector<QPointer<QWidget>> m_stack; // the order restack() set last
    QTimer m_frameTimer;
    WindowKeys* m_keys = nullptr; // a child
    bool m_frameQueued = false;
    bool m_painting = false;  // inside the window's own frame
    bool m_unpainted = false; // marked for painting, not painted yet
    int m_frames = 0;
};

} // namespace kit::qt

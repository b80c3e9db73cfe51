#include "WindowHost.h"
#include "LineEditPeer.h"
#include "TextEditPeer.h"
#include "WidgetView.h"
#include "WindowKeys.h"
#include "WindowSize.h"

#include "Clock.h"
#include "lists/ScrollView.h"
#include "text/NativeEditor.h"
#include "views/Screen.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QTouchEvent>
#include <QWheelEvent>
#include <cmath>

namespace kit::qt {

// A transparent widget laid over the natives below it, painting one layer of the model.
class WindowHost::Layer : public QWidget {
public:
    Layer(WindowHost* host, int index) : QWidget(host), m_host(host), m_index(index)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
        setAttribute(Qt::WA_NoSystemBackground, true);
        setAttribute(Qt::WA_TranslucentBackground, true);
        setAutoFillBackground(false);
        setGeometry(host->rect());
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        m_host->paintLayer(p, m_index, event->region());
    }

private:
    WindowHost* m_host;
    const int m_index;
};

WindowHost::WindowHost(std::shared_ptr<Window> window, QWidget* parent) : QWidget(parent), m_window(std::move(window))
{
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    setAttribute(Qt::WA_AcceptTouchEvents, true);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    resize(m_window->bounds().size().toSize());
    setWindowTitle(QGuiApplication::applicationDisplayName());
    m_frameTimer.setSingleShot(true);
    m_frameTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_frameTimer, &QTimer::timeout, this, [this] { frame(); });
    m_window->setRepaintHandler([this] { scheduleFrame(); });
    // Text fields and text views shown in this window get native editors.
    installTextFieldEditors();
    installTextViewEditors();
    m_keys = new WindowKeys(*this);
    scheduleFrame();
}

WindowHost::~WindowHost() { m_window->setRepaintHandler({}); }

double WindowHost::timestamp() const { return Clock::current().now(); }

void WindowHost::scheduleFrame()
{
    if (m_frameQueued)
        return;
    m_frameQueued = true;
    if (!m_frameTimer.isActive())
        m_frameTimer.start(0);
}

bool WindowHost::paintFrame()
{
    if (!syncScene())
        return false;
    // Painted now, in one pass over the marked widgets, so what is painted is the scene just
    // worked out.
    ++m_frames;
    m_painting = true;
    QCoreApplication::sendPostedEvents(QWidget::window(), QEvent::UpdateRequest);
    m_painting = false;
    return true;
}

void WindowHost::frame()
{
    m_frameQueued = false;
    paintFrame();
    // Animations move every frame until they end (about 60 frames per second).
    if (animationsRunning())
        m_frameTimer.start(16);
}

void WindowHost::followDevicePixelRatio() { m_window->setDevicePixelRatio(devicePixelRatioF()); }

bool WindowHost::syncScene()
{
    followDevicePixelRatio();
    // The model resized in code: the window follows (a resize by the user reaches the model
    // through resizeEvent).
    const QSize size = m_window->bounds().size().toSize();
    if (this->size() != size)
        resize(size);
    const std::vector<QRegion> damage = m_window->prepareFrame();
    // What stays on screen of a scrolled view is moved in the backing store, and the damage leaves
    // it out; that needs the backing store to hold the last frame's picture, so a frame whose
    // painting is still to come paints the whole area instead.
    bool changed = false;
    if (const auto& copy = m_window->frameCopy()) {
        if (m_unpainted)
            update(copy->rect);
        else
            scroll(copy->delta.x(), copy->delta.y(), copy->rect);
        m_unpainted = changed = true;
    }
    const auto& natives = m_window->scene().natives();
    while (m_layers.size() < natives.size())
        m_layers.push_back(new Layer(this, int(m_layers.size()) + 1));
    while (m_layers.size() > natives.size()) {
        delete m_layers.back();
        m_layers.pop_back();
    }
    // Stack: this widget (layer 0), native 1, layer 1, native 2, layer 2 ...
    std::vector<QWidget*> shown;
    std::vector<QWidget*> stack;
    for (size_t i = 0; i < natives.size(); ++i) {
        auto* peer = dynamic_cast<WidgetPeer*>(natives[i].view->peer().get());
        QWidget* widget = peer ? peer->widget() : nullptr;
        if (widget && widget->parentWidget() != this)
            widget->setParent(this);
        if (natives[i].view->peer())
            natives[i].view->peer()->place(natives[i].windowRect, natives[i].visible);
        if (widget) {
            shown.push_back(widget);
            stack.push_back(widget);
        }
        m_layers[i]->setGeometry(rect());
        m_layers[i]->show();
        stack.push_back(m_layers[i]);
    }
    restack(stack);
    // Native widgets whose views left the window or are hidden. Windows of their own (the file
    // dialog) are children only to stay above this one, and not peers.
    for (QObject* child : children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->isWindow() || dynamic_cast<Layer*>(w))
            continue;
        if (std::find(shown.begin(), shown.end(), w) == shown.end() && w->isVisible())
            w->hide();
    }
    for (size_t layer = 0; layer < damage.size(); ++layer) {
        if (damage[layer].isEmpty())
            continue;
        m_unpainted = changed = true;
        if (layer == 0)
            update(damage[layer]);
        else
            m_layers[layer - 1]->update(damage[layer]);
    }
    return changed;
}

void WindowHost::restack(const std::vector<QWidget*>& stack)
{
    // Raising a widget that is not on top repaints all of it, and the layers are as large as the
    // window: the order is only set again when it changed.
    const bool same = stack.size() == m_stack.size() &&
                      std::equal(stack.begin(), stack.end(), m_stack.begin(),
                                 [](QWidget* w, const QPointer<QWidget>& was) { return was.data() == w; });
    if (same)
        return;
    for (QWidget* w : stack)
        w->raise();
    m_stack.assign(stack.begin(), stack.end());
}

void WindowHost::paintLayer(QPainter& painter, int layer, const QRegion& region)
{
    if (!m_painting)
        followDevicePixelRatio();
    // Qt asked on its own (an exposure) while changes wait for the next frame: what is painted
    // here may be newer than the scene, so that frame paints everything again.
    const bool current = !m_window->needsFrame() && !animationsRunning();
    if (!m_painting && !current)
        m_window->requestRepaint();
    if (!m_painting && layer == 0)
        ++m_frames;
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    m_compositor.paintLayer(painter, *m_window, layer, region.boundingRect(), current);
}

void WindowHost::paintEvent(QPaintEvent* event)
{
    m_unpainted = false;
    QPainter p(this);
    // Below everything: the window's background (black where nothing paints).
    p.fillRect(rect(), Qt::black);
    paintLayer(p, 0, event->region());
}

QImage WindowHost::grabImage()
{
    syncScene();
    // Rendering into a picture paints nothing of the backing store.
    const bool unpainted = m_unpainted;
    QImage image = grab().toImage();
    m_unpainted = unpainted;
    return image;
}

bool WindowHost::saveScreenshot(const QString& path) { return grabImage().save(path, "PNG"); }

void WindowHost::rotate()
{
    // The window turns on its screen: its width and height swap, as far as the screen has room.
    const QSize decoration = isVisible() ? frameGeometry().size() - size() : QSize(0, 40);
    const QSize turned = fitToScreen(QSize(height(), width()), screen(), decoration);
    m_window->resizeTo(QSizeF(turned), kRotationSeconds);
    resize(turned);
    for (Layer* layer : m_layers)
        layer->setGeometry(rect());
    scheduleFrame();
}

void WindowHost::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The model follows the window: the root lays out for the new bounds at once.
    m_window->resizeTo(QSizeF(size()));
    for (Layer* layer : m_layers)
        layer->setGeometry(rect());
    // Worked out now, so that what Qt paints of the new area is the new layout.
    syncScene();
}

bool WindowHost::focusNextPrevChild(bool next)
{
    // Tab goes through the model's editors, never to a native widget of a view that is not shown.
    moveKeyboardFocus(*m_window, next);
    return true;
}

void WindowHost::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_window->touchBegan(event->position(), timestamp());
    scheduleFrame();
}

void WindowHost::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    m_window->touchMoved(event->position(), timestamp());
}

void WindowHost::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_window->touchEnded(event->position(), timestamp());
}

void WindowHost::keyPressEvent(QKeyEvent* event)
{
    // Escape, Ctrl+Return, Ctrl+Q and Ctrl+R were taken before any widget saw them (WindowKeys).
    if (m_keys->page(*event)) {
        scheduleFrame();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool WindowHost::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        auto* touch = static_cast<QTouchEvent*>(event);
        if (touch->points().isEmpty())
            break;
        const QPointF at = touch->points().first().position();
        if (event->type() == QEvent::TouchBegin)
            m_window->touchBegan(at, timestamp());
        else if (event->type() == QEvent::TouchUpdate)
            m_window->touchMoved(at, timestamp());
        else
            m_window->touchEnded(at, timestamp());
        event->accept();
        return true;
    }
    case QEvent::Wheel: {
        // The wheel scrolls the scroll view under the pointer; a notch (120) is 40 points.
        auto* wheel = static_cast<QWheelEvent*>(event);
        // Ctrl + wheel zooms (a notch of 120 is 10 %).
        if (wheel->modifiers() & Qt::ControlModifier) {
            const double factor = std::pow(1.1, wheel->angleDelta().y() / 120.0);
            if (ScrollView::deliverZoom(*m_window, wheel->position(), factor))
                scheduleFrame();
            event->accept();
            return true;
        }
        const QPointF delta =
            !wheel->pixelDelta().isNull() ? QPointF(wheel->pixelDelta()) : QPointF(wheel->angleDelta()) / 3.0;
        if (ScrollView::deliverWheel(*m_window, wheel->position(), -delta))
            scheduleFrame();
        event->accept();
        return true;
    }
    case QEvent::ScreenChangeInternal:
    case QEvent::WindowChangeInternal:
        // Another screen may have another density: the kept bitmaps follow it.
        followDevicePixelRatio();
        scheduleFrame();
        break;
    case QEvent::NativeGesture: {
        // A touchpad pinch: the value is the scale's change since the last event.
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            if (ScrollView::deliverZoom(*m_window, gesture->position(), 1.0 + gesture->value()))
                scheduleFrame();
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::TouchCancel:
        m_window->touchCancelled();
        event->accept();
        return true;
    case QEvent::WindowDeactivate:
        // The touch is lost: gestures must see a cancel, not an end.
        m_window->touchCancelled();
        break;
    default: break;
    }
    return QWidget::event(event);
}

} // namespace kit::qt

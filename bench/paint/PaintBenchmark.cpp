// Time per painted frame of the window with four stacked 477-point panels while a drag moves the
// visible pair, offscreen at 1024 x 768. Prints the median and 95th percentile against the 16.7 ms
// frame budget of 60 frames per second (goal: 95th percentile under 4.2 ms).
// Usage: bench_paint [frames] [last-frame.png]
#include "../Percentile.h"
#include "images/ImageView.h"
#include "text/Label.h"
#include "views/Painter.h"
#include "text/Text.h"
#include "views/ViewController.h"
#include "views/Window.h"
#include "WindowHost.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace kit;

namespace {

// A list row drawn by hand, as the post rows are.
class RowView : public View {
public:
    RowView(const QRectF& frame, int index) : View(frame), m_index(index) { setBackgroundColor(Color::whiteColor()); }
    void drawRect(Painter& p, const QRectF&) override
    {
        p.setFillColor(Color::blackColor());
        drawInRect(QString::fromUtf8("用户%1").arg(m_index), p, QRectF(70, 8, 300, 20), Font::boldSystemFontOfSize(14),
                   LineBreakMode::CharacterWrap);
        p.setFillColor(Color::colorWithWhite(0.2));
        drawInRect(QString::fromUtf8("今天天气很好，我们去公园散步吧。The weather is fine today. ").repeated(2), p,
                   QRectF(70, 30, 380, 60), Font::systemFontOfSize(15), LineBreakMode::WordWrap);
        p.fillRect(QRectF(10, 10, 50, 50), Color::colorWithRed(0.3, 0.5, 0.8));
        p.fillRect(QRectF(0, bounds().height() - 1, bounds().width(), 1), Color::colorWithWhite(0.85));
    }

private:
    int m_index;
};

ImagePtr gradientImage(int width, int height, int alpha)
{
    QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    QLinearGradient g(0, 0, width, 0);
    g.setColorAt(0, QColor(0, 0, 0, 0));
    g.setColorAt(1, QColor(0, 0, 0, alpha));
    p.fillRect(img.rect(), g);
    return std::make_shared<Image>(img);
}

ImagePtr tile()
{
    QImage img(64, 64, QImage::Format_RGB32);
    img.fill(QColor(60, 64, 72));
    QPainter p(&img);
    p.setPen(QColor(70, 75, 84));
    for (int i = 0; i < 64; i += 4)
        p.drawLine(0, i, 64, i);
    return std::make_shared<Image>(img);
}

ViewPtr makePanel(double x, double height, int index)
{
    auto panel = std::make_shared<View>(QRectF(x, 0, 477, height));
    panel->setBackgroundColor(Color::colorWithWhite(0.961));
    auto shadow = std::make_shared<ImageView>(QRectF(-227, 0, 227, height));
    shadow->setImage(gradientImage(227, 8, 110)->stretchableImageWithLeftCapWidth(0, 2));
    panel->addSubview(shadow);
    auto title = std::make_shared<Label>(QRectF(0, 0, 477, 44));
    title->setText(QString::fromUtf8("面板 %1").arg(index));
    title->setTextAlignment(TextAlignment::Center);
    title->setBackgroundColor(Color::colorWithRed(0.22, 0.329, 0.529));
    title->setTextColor(Color::whiteColor());
    panel->addSubview(title);
    for (int row = 0; row < 8; ++row)
        panel->addSubview(std::make_shared<RowView>(QRectF(0, 44 + row * 93, 477, 93), row));
    return panel;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int frames = argc > 1 ? std::max(10, atoi(argv[1])) : 600;

    auto window = std::make_shared<Window>(QRectF(0, 0, 1024, 768));
    auto root = std::make_shared<ViewController>();
    window->setRootViewController(root);
    const ViewPtr& rootView = root->view();
    rootView->setBackgroundColor(Color::colorWithPatternImage(tile()));
    auto menu = std::make_shared<View>(QRectF(0, 0, 292, 768));
    for (int i = 0; i < 8; ++i) {
        auto item = std::make_shared<Label>(QRectF(20, 80 + i * 50, 250, 40));
        item->setText(QString::fromUtf8("菜单项 %1").arg(i));
        item->setBackgroundColor(Color::clearColor());
        item->setTextColor(Color::whiteColor());
        menu->addSubview(item);
    }
    rootView->addSubview(menu);
    auto right = std::make_shared<View>(QRectF(292, 0, 732, 768));
    rootView->addSubview(right);
    auto slides = std::make_shared<View>(QRectF(0, 0, 732, 768));
    right->addSubview(slides);
    const double W = 732;
    std::vector<ViewPtr> panels;
    for (int i = 0; i < 4; ++i) {
        panels.push_back(makePanel(i < 3 ? -222 : W - 477, 768, i));
        slides->addSubview(panels.back());
    }
    panels[0]->setHidden(true);  // earlier panels than the one under the pair are hidden
    window->makeKeyAndVisible();
    qt::WindowHost host(window);
    host.show();
    QCoreApplication::processEvents();  // the window gets exposed
    host.repaint();  // the first frame draws the rows' kept contents
    const int paintedBefore = host.framesPainted();

    // The drag: the right panel slides left over the parked one and back, glued pair moves right.
    std::vector<double> times;
    times.reserve(frames);
    QElapsedTimer timer;
    for (int f = 0; f < frames; ++f) {
        const double phase = std::sin(f * 0.05);
        const double rx = (W - 477) - 200 * std::max(0.0, phase) + 240 * std::max(0.0, -phase);
        const double lx = phase < 0 ? std::min(0.0, rx - 477) : -222;
        QRectF l = panels[2]->frame();
        l.moveLeft(std::max(-222.0, lx));
        panels[2]->setFrame(l);
        QRectF r = panels[3]->frame();
        r.moveLeft(rx);
        panels[3]->setFrame(r);
        timer.start();
        host.syncScene();
        host.repaint();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    if (host.framesPainted() - paintedBefore != frames) {
        std::printf("only %d of %d frames were painted\n", host.framesPainted() - paintedBefore, frames);
        return 1;
    }
    const double median = percentile(times, 0.5);
    const double p95 = percentile(times, 0.95);
    std::printf("frames %d  median %.2f ms  p95 %.2f ms  max %.2f ms  (budget 16.7 ms, goal p95 < 4.2 ms: %s)\n", frames,
                median, p95, *std::max_element(times.begin(), times.end()), p95 < 4.2 ? "met" : "missed");
    // A look at the last frame, for whoever wonders what was timed.
    if (argc > 2)
        host.saveScreenshot(QString::fromLocal8Bit(argv[2]));
    return 0;
}

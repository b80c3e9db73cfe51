// The compose panel as the window shows it, offscreen: each of the emoticon popover's 48 cells
// holds its emoji, drawn on the white grid (in colour) and centred in the cell; the sending box lies whole inside the
// panel, above the layout that covers everything below it.
#include "compose/FunnyFaceViewController.h"
#include "compose/NewWeiboViewController.h"
#include "core/AppVars.h"

#include "WindowHost.h"
#include "controls/Button.h"
#include "presentation/LoadingView.h"
#include "presentation/PopoverController.h"
#include "text/TextView.h"
#include "views/Window.h"
#include <Clock.h>

#include <QDir>
#include <QImage>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

bool coloured(const QColor& c)
{
    return std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 60;
}

bool inked(const QColor& c) { return std::min({c.red(), c.green(), c.blue()}) < 200; }

// The compose panel slid in at the top of a window, the layout below it.
struct ComposeWindow {
    kit::ScopedManualClock time;
    std::shared_ptr<kit::Window> window = std::make_shared<kit::Window>(QRectF(0, 0, 1024, 768));
    std::unique_ptr<kit::qt::WindowHost> host;
    std::shared_ptr<NewWeiboViewController> panel = std::make_shared<NewWeiboViewController>();
    ComposeWindow()
    {
        AppVars::standardVars()->setUserInfo({{QStringLiteral("id"), QStringLiteral("1000000002")},
                                              {QStringLiteral("screen_name"), QStringLiteral("演示用户")}});
        host = std::make_unique<kit::qt::WindowHost>(window);
        host->show();
        window->addSubview(panel->view());
        panel->view()->setFrame(QRectF(205, 0, 614, 200));
        auto layout = std::make_shared<kit::View>(QRectF(0, 200, 1024, 568));
        layout->setBackgroundColor(kit::Color(Qt::white));
        window->addSubview(layout);
        panel->setActionType(NewWeiboActionNew);
        panel->updateView();
    }
    ~ComposeWindow()
    {
        if (panel->popController())
            panel->popController()->dismissPopoverAnimated(false);
        host.reset();
        kit::TextView::setPeerFactory({});
    }
    QImage shot(const QString& name) const
    {
        const QImage image = host->grabImage();
        const QString artifacts = QStringLiteral(CORVANE_BINARY_DIR "/artifacts");
        QDir().mkpath(artifacts);
        image.save(artifacts + "/" + name);
        return image;
    }
};

TEST(ComposePixels, EveryEmoticonCellShowsItsEmojiInColourCentred)
{
    ComposeWindow w;
    auto& panel = w.panel;
    auto tools = panel->view()->viewWithTag(NewWeiboViewController::kToolsTag);
    std::static_pointer_cast<kit::Button>(tools->subviews()[2])
        ->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    ASSERT_TRUE(panel->popController() && panel->popController()->isPopoverVisible());
    auto faces = std::dynamic_pointer_cast<FunnyFaceViewController>(panel->popController()->contentViewController());
    ASSERT_TRUE(faces);
    w.time.clock.advance(1); // the popover has faded in

    const QImage shot = w.shot(QStringLiteral("emoticon-popover.png"));
    const double ratio = shot.devicePixelRatio();
    const auto& buttons = faces->view()->subviews();
    ASSERT_EQ(buttons.size(), 48u);
    int colourCells = 0;
    for (int i = 0; i < 48; ++i) {
        SCOPED_TRACE(i);
        const QRectF cell = faces->view()->convertRectToView(buttons[size_t(i)]->frame(), nullptr);
        const QRect pixels(QPointF(cell.topLeft() * ratio).toPoint(), QPointF(cell.bottomRight() * ratio).toPoint());
        QRect ink;
        int count = 0, colour = 0;
        for (int y = pixels.top(); y < pixels.bottom(); ++y)
            for (int x = pixels.left(); x < pixels.right(); ++x)
                if (inked(shot.pixelColor(x, y))) {
                    ink |= QRect(x, y, 1, 1);
                    ++count;
                    colour += coloured(shot.pixelColor(x, y));
                }
        // Something of a size is drawn (the thinnest, the sleeping symbol, inks about 180 pixels),
        // and nearly every emoji is in colour.
        EXPECT_GT(count, int(120 * ratio * ratio));
        colourCells += colour > 20;
        EXPECT_NEAR(ink.center().x(), pixels.center().x(), 5 * ratio);
        EXPECT_NEAR(ink.center().y(), pixels.center().y(), 5 * ratio);
        EXPECT_GT(ink.top(), pixels.top()) << "inside its cell";
        EXPECT_LT(ink.bottom(), pixels.bottom() - 1);
    }
    EXPECT_GE(colourCells, 46) << "in colour (the alien and the moon may be grey)";
}

TEST(ComposePixels, TheSendingBoxLiesWholeInsideThePanel)
{
    ComposeWindow w;
    const auto& box = w.panel->loadingView();
    box->startLoading();
    const QRectF frame = box->convertRectToView(box->bounds(), nullptr);
    EXPECT_EQ(frame.center(), QPointF(205 + 307, 180));
    const QImage shot = w.shot(QStringLiteral("compose-sending.png"));
    const double ratio = shot.devicePixelRatio();
    // The dark box over the writing area, with its white title; below the panel the layout.
    auto darkIn = [&](double y) {
        int dark = 0;
        for (int x = int(frame.left() * ratio) + 10; x < int(frame.right() * ratio) - 10; ++x)
            dark += qGray(shot.pixel(x, int(y * ratio))) < 100;
        return dark;
    };
    int light = 0;
    for (int y = int((frame.top() + 8) * ratio); y < int((frame.bottom() - 8) * ratio); ++y)
        for (int x = int((frame.left() + 12) * ratio); x < int((frame.right() - 12) * ratio); ++x)
            light += qGray(shot.pixel(x, y)) > 248;
    EXPECT_LE(frame.bottom(), 200);
    EXPECT_EQ(darkIn(frame.top() - 3), 0);
    EXPECT_GT(darkIn(frame.top() + 3), int(frame.width() * ratio) / 2);
    EXPECT_GT(light, 30) << "its title";
}

} // namespace

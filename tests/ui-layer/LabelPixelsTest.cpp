// What labels put on the screen, offscreen: a line higher than its frame is drawn whole (the
// glyphs are not clipped to the frame, only by an ancestor that clips), and the two lines of a
// subtitle row both lie inside the row.
#include "WindowHost.h"
#include "lists/TableViewCell.h"
#include "text/Label.h"
#include "views/ViewController.h"
#include "views/Window.h"

#include <QApplication>
#include <cmath>
#include <gtest/gtest.h>

using namespace kit;

namespace {

void ensureApp()
{
    static int argc = 1;
    static char name[] = "ui_backend_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QApplication(argc, argv);
}

struct Screen {
    std::shared_ptr<Window> window = std::make_shared<Window>(QRectF(0, 0, 1024, 768));
    std::shared_ptr<ViewController> root = std::make_shared<ViewController>();
    std::unique_ptr<qt::WindowHost> host;
    Screen()
    {
        ensureApp();
        window->setRootViewController(root);
        root->view()->setBackgroundColor(Color(Qt::white));
        window->makeKeyAndVisible();
        host = std::make_unique<qt::WindowHost>(window);
        host->show();
    }
};

// Rows of `image` within `area` (window points) that hold a pixel darker than `level` on white.
std::vector<int> inkRows(const QImage& image, const QRect& area, int level = 160)
{
    std::vector<int> rows;
    const double ratio = image.devicePixelRatio();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(QPoint(int(x * ratio), int(y * ratio)))) < level) {
                rows.push_back(y);
                break;
            }
    return rows;
}

// (QRegion::contains is true for any overlap.)
bool covers(const QRegion& region, const QRect& rect) { return (QRegion(rect) - region).isEmpty(); }

TEST(LabelPixels, ALineHigherThanTheFrameIsDrawnWholeUnlessAnAncestorClips)
{
    Screen s;
    auto panel = std::make_shared<View>(QRectF(0, 0, 600, 400));
    panel->setBackgroundColor(Color(Qt::white));
    s.root->view()->addSubview(panel);
    // A user row's name: bold 16 in a 16-point frame. Its line is 23 points high, centred on the
    // frame, so the "y" and the underscore reach below the frame's bottom at 116.
    auto name = std::make_shared<Label>(QRectF(20, 100, 400, 16));
    name->setBackgroundColor(Color::clearColor());
    name->setFont(Font::boldSystemFontOfSize(16));
    name->setText(QStringLiteral("旅行日记_小舟 Lily"));
    panel->addSubview(name);
    ASSERT_GT(name->font().lineHeight(), 22);

    const QRect below(20, 116, 400, 6);
    EXPECT_GE(inkRows(s.host->grabImage(), below).size(), 2u) << "descender and underscore below the frame";
    const auto inside = inkRows(s.host->grabImage(), QRect(20, 100, 400, 16));
    EXPECT_GE(inside.size(), 14u);

    // An ancestor that clips still clips.
    panel->setClipsToBounds(true);
    panel->setFrame(QRectF(0, 0, 600, 116));
    EXPECT_TRUE(inkRows(s.host->grabImage(), below).empty());
}

TEST(LabelPixels, ANewTextRepaintsWhereTheOldLineReachedBeyondTheFrame)
{
    ensureApp();
    auto shared = std::make_shared<Window>(QRectF(0, 0, 1024, 768));
    Window& window = *shared;
    auto name = std::make_shared<Label>(QRectF(20, 100, 400, 16));
    name->setFont(Font::boldSystemFontOfSize(16));
    name->setText(QStringLiteral("Lily"));
    window.addSubview(name);
    window.prepareFrame();
    name->setText(QStringLiteral("Lucy"));
    const std::vector<QRegion> damage = window.prepareFrame();
    ASSERT_FALSE(damage.empty());
    // The whole line, above and below the frame, is painted again.
    const int over = int(std::ceil((name->font().lineHeight() - 16) / 2));
    EXPECT_TRUE(covers(damage[0], QRect(20, 100 - over, 400, 16 + 2 * over)));
    // Its opaque background covers only its frame: what lies under its line above the frame is
    // still painted.
    auto under = std::make_shared<View>(QRectF(20, 90, 400, 40));
    under->setBackgroundColor(Color(Qt::blue));
    window.insertSubviewBelow(under, name.get());
    window.prepareFrame();
    under->setBackgroundColor(Color(Qt::green));
    EXPECT_TRUE(covers(window.prepareFrame()[0], QRect(20, 100 - over, 400, over)));
}

TEST(LabelPixels, ASubtitleRowShowsBothLinesInsideTheRow)
{
    Screen s;
    // The settings' current account: a 44-point row, the next row's opaque background below it.
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, QStringLiteral("c"));
    cell->setFrame(QRectF(0, 100, 500, 44));
    cell->textLabel()->setText(QStringLiteral("小伙伴阿明"));
    cell->detailTextLabel()->setText(QStringLiteral("(当前登录帐号)"));
    s.root->view()->addSubview(cell);
    auto next = std::make_shared<View>(QRectF(0, 144, 500, 44));
    next->setBackgroundColor(Color(Qt::white));
    s.root->view()->addSubview(next);
    cell->layoutIfNeeded();

    const QImage shot = s.host->grabImage();
    next->removeFromSuperview();
    const QImage uncovered = s.host->grabImage();
    // The detail line (grey text) is drawn whole: nothing of it lies under the next row, and it
    // stays clear of the row's last point, where a separator goes.
    const QRect detail(0, 124, 500, 30);
    const auto rows = inkRows(uncovered, detail, 200);
    ASSERT_FALSE(rows.empty());
    EXPECT_LT(rows.back(), 143);
    EXPECT_EQ(inkRows(shot, detail, 200), rows);
    // Both lines show, the name above the detail.
    const auto all = inkRows(shot, QRect(0, 100, 500, 44), 200);
    EXPECT_GE(all.size(), 24u);
    EXPECT_LT(all.front(), 110);
}

} // namespace

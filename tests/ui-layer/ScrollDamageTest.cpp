// What a scroll makes the window paint: the list's picture moved by a copy and only the strip the
// copy uncovers painted again, or, where a copy would show something wrong, all of it.
#include "Clock.h"
#include "GuiApp.h"
#include "lists/ScrollView.h"
#include "views/NativeView.h"
#include "views/Window.h"

#include <gtest/gtest.h>

using namespace kit;

namespace {

ViewPtr colored(const QRectF& frame, const QColor& color, View& into)
{
    auto v = std::make_shared<View>(frame);
    v->setBackgroundColor(Color(color));
    into.addSubview(v);
    return v;
}

// A list of 40-point rows at (100, 50) in the window, 300 x 400, its first frame taken.
struct List {
    ScopedManualClock time;
    std::shared_ptr<Window> window = std::make_shared<Window>(QRectF(0, 0, 1024, 768));
    std::shared_ptr<ScrollView> list = std::make_shared<ScrollView>(QRectF(100, 50, 300, 400));
    std::vector<ViewPtr> rows;
    explicit List(const QColor& background = Qt::white)
    {
        ensureGuiApp();
        list->setBackgroundColor(Color(background));
        list->setContentSize(QSizeF(300, 2000));
        for (int i = 0; i < 50; ++i)
            rows.push_back(colored(QRectF(0, i * 40, 300, 39), QColor::fromHsv(i * 7 % 360, 100, 220), *list));
        window->addSubview(list);
        window->prepareFrame();
    }
};

TEST(ScrollDamage, AScrollMovesWhatStaysAndPaintsOnlyWhatItUncoversOrChanged)
{
    List f;
    f.list->setContentOffset(QPointF(0, 30));
    auto damage = f.window->prepareFrame();
    ASSERT_TRUE(f.window->frameCopy());
    EXPECT_EQ(f.window->frameCopy()->rect, QRect(100, 50, 300, 400));
    EXPECT_EQ(f.window->frameCopy()->delta, QPoint(0, -30));
    EXPECT_EQ(damage[0], QRegion(100, 420, 300, 30)) << "the strip at the bottom";

    // Row 5 changes in the frame that scrolls back by 20: it is painted where it is now, once.
    f.rows[5]->setBackgroundColor(Color(Qt::black));
    f.list->setContentOffset(QPointF(0, 10));
    damage = f.window->prepareFrame();
    ASSERT_TRUE(f.window->frameCopy());
    EXPECT_EQ(f.window->frameCopy()->delta, QPoint(0, 20));
    EXPECT_EQ(damage[0], QRegion(100, 50, 300, 20) + QRegion(100, 240, 300, 39));

    // A view above the list stays where it is while the picture under it moves.
    colored(QRectF(150, 100, 50, 50), QColor(0, 0, 0, 100), *f.window);
    f.window->prepareFrame();
    f.list->setContentOffset(QPointF(0, 40));
    damage = f.window->prepareFrame();
    ASSERT_TRUE(f.window->frameCopy());
    EXPECT_EQ(damage[0], QRegion(100, 420, 300, 30) + QRegion(150, 70, 50, 80));

    // The content shows at whole points: part of a point moves nothing, the next whole one copies.
    f.list->setContentOffset(QPointF(0, 40.4));
    damage = f.window->prepareFrame();
    EXPECT_FALSE(f.window->frameCopy());
    EXPECT_TRUE(damage[0].isEmpty());
    f.list->setContentOffset(QPointF(0, 40.6));
    damage = f.window->prepareFrame();
    ASSERT_TRUE(f.window->frameCopy());
    EXPECT_EQ(f.window->frameCopy()->delta, QPoint(0, -1));
}

TEST(ScrollDamage, WhereACopyWouldShowSomethingWrongTheListIsPaintedAgain)
{
    struct Case {
        const char* what;
        QColor background;
        std::function<void(List&)> change;
        bool copies;
    } cases[] = {
        {"the background lets what is below show through", QColor(255, 255, 255, 200),
         [](List& f) { f.list->setContentOffset(QPointF(0, 30)); }, false},
        {"the list moves in the window too", Qt::white,
         [](List& f) {
             f.list->setContentOffset(QPointF(0, 30));
             f.list->setFrame(QRectF(120, 50, 300, 400));
         },
         false},
        {"the list changes otherwise too", Qt::white,
         [](List& f) {
             f.list->setContentOffset(QPointF(0, 30));
             f.list->setBackgroundColor(Color(Qt::gray));
         },
         false},
        {"the offset moves in an animation", Qt::white,
         [](List& f) {
             View::beginAnimations();
             f.list->setContentOffset(QPointF(0, 30));
             View::commitAnimations();
             f.time.clock.advance(0.1);
         },
         false},
        {"it moves further than the list is tall", Qt::white,
         [](List& f) { f.list->setContentOffset(QPointF(0, 500)); }, false},
        {"a native view lies over it", Qt::white,
         [](List& f) {
             f.window->addSubview(std::make_shared<NativeView>(QRectF(150, 100, 80, 30)));
             f.window->prepareFrame();
             f.list->setContentOffset(QPointF(0, 30));
         },
         false},
        {"a native view lies under it, covered", Qt::white,
         [](List& f) {
             f.window->insertSubviewAtIndex(std::make_shared<NativeView>(QRectF(150, 100, 80, 30)), 0);
             f.window->prepareFrame();
             f.list->setContentOffset(QPointF(0, 30));
         },
         true},
    };
    for (const Case& c : cases) {
        List f(c.background);
        c.change(f);
        const auto damage = f.window->prepareFrame();
        EXPECT_EQ(bool(f.window->frameCopy()), c.copies) << c.what;
        if (!c.copies)
            EXPECT_TRUE(damage[size_t(f.window->scene().entry(f.list.get())->layer)].contains(f.list->frame().toRect()))
                << c.what;
    }
}

} // namespace

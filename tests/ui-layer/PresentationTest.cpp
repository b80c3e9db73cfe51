// Alerts and action sheets above everything in the key window: buttons in the order added, the
// delegate told the tapped index; a touch outside a sheet dismisses it with no choice, a touch
// outside an alert does nothing; what they cover takes no touch. Opening addresses outside.
#include "GuiApp.h"

#include "Clock.h"
#include "presentation/AlertView.h"
#include "presentation/NavigationController.h"
#include "presentation/PopoverController.h"
#include "views/Application.h"
#include "views/Window.h"

#include <gtest/gtest.h>

using namespace kit;

namespace {

// Shows alerts, action sheets and a form sheet in a key window and checks who is told what. The
// fixture lays a button over the whole window, so a touch that slips past a modal view shows up in
// `belowTaps`. Choices is the delegate of both alerts and action sheets and keeps the indexes it
// is told, in order. Sliding and covering run on the manual clock, so a test has to advance it
// past the duration before it looks at final frames or taps what has moved. The address test needs
// no window and uses the shared Application instead.
struct Choices : AlertViewDelegate, ActionSheetDelegate {
    std::vector<int> alert;
    std::vector<int> sheet;
    void alertViewClickedButtonAtIndex(AlertView&, int index) override { alert.push_back(index); }
    void actionSheetDidDismissWithButtonIndex(ActionSheet&, int index) override { sheet.push_back(index); }
};

class Presentation : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureGuiApp();
        window = std::make_shared<Window>(QRectF(0, 0, 1024, 768));
        window->makeKeyAndVisible();
        below = Button::buttonWithType(ButtonType::Custom);
        below->setFrame(QRectF(0, 0, 1024, 768));
        below->addTarget(
            this, [this](Control*) { ++belowTaps; }, ControlEventTouchUpInside);
        window->addSubview(below);
    }
    void tap(const QPointF& at)
    {
        window->touchBegan(at, 0);
        window->touchEnded(at, 0.05);
    }
    QPointF centreOf(const View& view) const { return view.convertPointToView(view.bounds().center(), nullptr); }

    ScopedManualClock time;
    std::shared_ptr<Window> window;
    ButtonPtr below;
    int belowTaps = 0;
    Choices choices;
};

TEST_F(Presentation, AlertTellsTheTappedButtonsIndex)
{
    auto alert = std::make_shared<AlertView>(QString(), QStringLiteral("是否打开?"), &choices);
    // The returned index counts from 0 in the order added, and is the same number the delegate
    // receives on a tap.
    EXPECT_EQ(alert->addButtonWithTitle(QStringLiteral("确定")), 0);
    EXPECT_EQ(alert->addButtonWithTitle(QStringLiteral("取消")), 1);
    alert->show();
    ASSERT_TRUE(alert->isVisible());
    // The last subview is painted on top, so the alert lies above the full-window button.
    EXPECT_EQ(window->subviews().back(), alert);

    // Modal: outside the box nothing happens, below it nothing is touched.
    tap(QPointF(5, 5));
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(belowTaps, 0);
    EXPECT_TRUE(choices.alert.empty());

    tap(centreOf(*alert->buttonAtIndex(1)));
    EXPECT_FALSE(alert->isVisible());
    // Exactly one entry: the tap outside the box added none.
    EXPECT_EQ(choices.alert, std::vector<int>{1});
    EXPECT_EQ(belowTaps, 0);
}

TEST_F(Presentation, SheetShowsBesideItsRectAndAnOutsideTouchChoosesNothing)
{
    auto anchor = std::make_shared<View>(QRectF(500, 100, 200, 200));
    window->addSubview(anchor);
    auto sheet = std::make_shared<ActionSheet>(QStringLiteral("更多操作"), &choices);
    sheet->addButtonWithTitle(QStringLiteral("（伪原创）转发"));
    sheet->addButtonWithTitle(QStringLiteral("删除微博"));
    // The empty rectangle at (30, 26) in the anchor is the window point (500 + 30, 100 + 26) =
    // (530, 126), from which the limits below come.
    sheet->showFromRect(QRectF(30, 26, 0, 0), *anchor, true);
    ASSERT_TRUE(sheet->isVisible());
    // Below the rectangle's point, in the window.
    const QRectF box = sheet->box()->frame();
    EXPECT_GT(box.top(), 126);
    // Together with the next check: the box spans x 530, the point it was shown from.
    EXPECT_LE(box.left(), 530);
    EXPECT_GE(box.right(), 530);

    tap(QPointF(5, 700));
    EXPECT_FALSE(sheet->isVisible());
    // -1 stands for no choice, so a delegate has to handle it before using the index to look up a
    // button.
    EXPECT_EQ(choices.sheet, std::vector<int>{-1});
    // The touch that dismisses the sheet is used up by it and does not also reach the button
    // below.
    EXPECT_EQ(belowTaps, 0);

    // The same sheet is shown a second time: dismissing it keeps its buttons and its delegate.
    sheet->showFromRect(QRectF(30, 26, 0, 0), *anchor, true);
    tap(centreOf(*sheet->buttonAtIndex(0)));
    EXPECT_EQ(choices.sheet, (std::vector<int>{-1, 0}));
}

TEST(OpenOutside, OnlyWebAddressesLeaveTheApplication)
{
    std::vector<QUrl> opened;
    Application& app = Application::sharedApplication();
    // The handler returns true, so a false from openURL() below comes from the scheme being
    // refused before the handler is called.
    app.setOpenURLHandler([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    EXPECT_TRUE(app.openURL(QUrl("https://apps.store.example/app/1")));
    EXPECT_TRUE(app.openURL(QUrl("http://a.test/")));
    EXPECT_FALSE(app.openURL(QUrl("file:///etc/passwd")));
    EXPECT_FALSE(app.openURL(QUrl("javascript:alert(1)")));
    EXPECT_FALSE(app.openURL(QUrl("itms-apps://x")));
    // The handler holds a reference to the local `opened`, and the Application is shared, so it
    // has to be taken off before the test returns. The canOpenURL() answers that follow are then
    // given with no handler set, from the scheme alone.
    app.setOpenURLHandler({});
    EXPECT_EQ(opened.size(), 2u);
    // Only the schemes it hands over count as ones it can open.
    EXPECT_TRUE(app.canOpenURL(QUrl("https://")));
    EXPECT_FALSE(app.canOpenURL(QUrl("corvane://")));
    EXPECT_FALSE(app.canOpenURL(QUrl("file://")));
}

} // namespace

namespace {

// Records the appearance calls it gets.
class RecordingScreen : public kit::ViewController {
public:
    // The screens write to one log, so it keeps the order of calls between controllers as well as
    // within one. The pointer is not owned; the log has to outlive the screens.
    explicit RecordingScreen(QString name, std::vector<QString>* log) : m_name(std::move(name)), m_log(log) {}
    void viewWillAppear(bool) override { m_log->push_back(m_name + " willAppear"); }
    void viewDidAppear(bool) override { m_log->push_back(m_name + " didAppear"); }
    void viewWillDisappear(bool) override { m_log->push_back(m_name + " willDisappear"); }
    void viewDidDisappear(bool) override { m_log->push_back(m_name + " didDisappear"); }

private:
    QString m_name;
    std::vector<QString>* m_log;
};

TEST_F(Presentation, FormSheetWithANavigationInsideIsDismissedFromAPushedController)
{
    std::vector<QString> log;
    auto presenter = std::make_shared<RecordingScreen>("presenter", &log);
    auto first = std::make_shared<RecordingScreen>("first", &log);
    first->navigationItem().setTitle(QStringLiteral("设置"));
    auto nav = std::make_shared<NavigationController>(first);
    nav->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
    presenter->presentModalViewController(nav, true);
    ASSERT_EQ(presenter->modalViewController(), nav);
    // It covers from below, then stands centred over the dimmed window.
    EXPECT_GT(nav->view()->presentationFrame().top(), 600);
    time.clock.advance(ViewController::kModalDuration + 0.05);
    EXPECT_EQ(nav->view()->frame(), QRectF(242, 74, 540, 620));
    EXPECT_EQ(nav->titleLabel()->text(), QStringLiteral("设置"));
    EXPECT_TRUE(nav->backButton()->isHidden());
    EXPECT_EQ(log, (std::vector<QString>{"first willAppear", "first didAppear"}));
    // Outside the sheet nothing below is touched.
    tap(QPointF(10, 10));
    EXPECT_EQ(belowTaps, 0);

    // Push: the bar follows the top controller, done style on the right.
    log.clear();
    auto second = std::make_shared<RecordingScreen>("second", &log);
    bool done = false;
    BarButtonItem item{QStringLiteral("完成"), BarButtonItemStyle::Done, [&] { done = true; }};
    second->navigationItem().setRightBarButtonItem(item);
    nav->pushViewController(second, true);
    time.clock.advance(NavigationController::kSlideDuration + 0.05);
    EXPECT_EQ(log, (std::vector<QString>{"first willDisappear", "second willAppear", "first didDisappear",
                                         "second didAppear"}));
    EXPECT_FALSE(nav->backButton()->isHidden());
    EXPECT_FALSE(nav->rightButton()->isHidden());
    second->navigationItem().setTitle(QStringLiteral("页面标题"));
    EXPECT_EQ(nav->titleLabel()->text(), QStringLiteral("页面标题"));
    tap(centreOf(*nav->rightButton()));
    EXPECT_TRUE(done);

    // Back: the revealed controller hears it.
    log.clear();
    tap(centreOf(*nav->backButton()));
    time.clock.advance(NavigationController::kSlideDuration + 0.05);
    EXPECT_EQ(log, (std::vector<QString>{"second willDisappear", "first willAppear", "second didDisappear",
                                         "first didAppear"}));
    EXPECT_EQ(nav->titleLabel()->text(), QStringLiteral("设置"));

    // Dismissed from a controller pushed inside: the whole sheet goes.
    nav->pushViewController(second, false);
    second->dismissModalViewControllerAnimated(true);
    time.clock.advance(ViewController::kModalDuration + 0.05);
    EXPECT_FALSE(presenter->modalViewController());
    EXPECT_FALSE(nav->view()->superview());
    EXPECT_EQ(window->subviews().back(), below);
}

TEST_F(Presentation, EscapeClosesOnlyTheFrontmostAsItsOutsideTouchOrCancelWould)
{
    struct Outside : PopoverControllerDelegate {
        int dismissed = 0;
        void popoverControllerDidDismissPopover(PopoverController&) override { ++dismissed; }
    } outside;
    std::vector<QString> log;
    auto presenter = std::make_shared<RecordingScreen>("presenter", &log);
    auto sheet = std::make_shared<ViewController>();
    sheet->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
    presenter->presentModalViewController(sheet, false);
    auto alert = std::make_shared<AlertView>(QString(), QStringLiteral("关注官方帐号？"), &choices);
    alert->addButtonWithTitle(QStringLiteral("好的"));
    alert->addButtonWithTitle(QStringLiteral("暂不"));
    alert->show();
    auto popover = std::make_shared<PopoverController>(std::make_shared<ViewController>());
    popover->setDelegate(&outside);
    popover->presentPopoverFromRect(QRectF(500, 300, 40, 40), *below, PopoverArrowDirectionAny, false);

    EXPECT_TRUE(window->performKeyCommand(KeyCommand::Send)) << "nothing under the popover takes it";
    EXPECT_TRUE(window->performKeyCommand(KeyCommand::Cancel));
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_EQ(outside.dismissed, 1);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_TRUE(window->performKeyCommand(KeyCommand::Cancel));
    EXPECT_FALSE(alert->isVisible());
    EXPECT_EQ(choices.alert, std::vector<int>{1}) << "the button that declines, never the one that acts";
    EXPECT_EQ(presenter->modalViewController(), sheet);
    EXPECT_TRUE(window->performKeyCommand(KeyCommand::Cancel));
    time.clock.advance(ViewController::kModalDuration + 0.05);
    EXPECT_FALSE(presenter->modalViewController());
    EXPECT_FALSE(window->performKeyCommand(KeyCommand::Cancel)) << "nothing left to close";

    auto more = std::make_shared<ActionSheet>(QStringLiteral("更多操作"), &choices);
    more->addButtonWithTitle(QStringLiteral("收藏"));
    more->showFromRect(QRectF(500, 100, 40, 40), *below, false);
    EXPECT_TRUE(window->performKeyCommand(KeyCommand::Cancel));
    EXPECT_FALSE(more->isVisible());
    EXPECT_EQ(choices.sheet, std::vector<int>{-1});
    EXPECT_EQ(belowTaps, 0);
}

} // namespace

// The client as a desktop window: resized to any size the layout follows as on a rotation, and
// the keyboard does what the tablet's touches do (Escape, Ctrl+Return, Ctrl+Q, the paging keys,
// the focus on the login panel and Tab between fields).
#include "AppSession.h"
#include "TestSteps.h"

#include "compose/NewWeiboViewController.h"
#include "settings/AddAccountViewController.h"
#include "settings/SettingsViewController.h"
#include "shell/CorvaneHDAppDelegate.h"
#include "shell/LoginViewController.h"
#include "shell/MenuViewController.h"
#include "shell/RootViewController.h"
#include "shell/StackScrollViewController.h"
#include "timelines/HomeTimeLineViewController.h"

#include "controls/Button.h"
#include "controls/TextField.h"
#include "lists/TableView.h"
#include "presentation/MessageCenter.h"
#include "presentation/NavigationController.h"
#include "presentation/PopoverController.h"
#include "views/Window.h"
#include <LineEditPeer.h>
#include <WindowHost.h>

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

class DesktopWindow : public e2e::FreshStart<> {
protected:
    void logIn()
    {
        app.launch();
        app.advance(0.21);
        ASSERT_TRUE(e2e::loginThroughPanel(app, QString::fromLatin1(servicetest::kDemoLogin),
                                           QString::fromLatin1(servicetest::kDemoPassword)));
    }
    RootViewController& root() const { return *CorvaneHDAppDelegate::instance()->rootViewController(); }
    // A key as the desktop sends it: to the widget that has the keyboard focus, else the window.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString())
    {
        QWidget* to = app.host().focusWidget() ? app.host().focusWidget() : &app.host();
        QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(to, &down);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(to, &up);
        app.advance(0.02);
    }
    void typeText(const QString& text)
    {
        for (const QChar c : text)
            press(0, Qt::NoModifier, QString(c));
    }
    QWidget* editorOf(const kit::TextField& field) const
    {
        auto* peer = dynamic_cast<kit::qt::LineEditPeer*>(field.peer().get());
        return peer ? peer->lineEdit() : nullptr;
    }
};

TEST_F(DesktopWindow, TheLayoutFollowsEveryWindowSizeAndNothingIsBlack)
{
    logIn();
    auto home = app.panel<HomeTimeLineViewController>();
    // A second panel, so the pair at rest is checked too.
    auto second = std::make_shared<kit::ViewController>();
    second->view()->setFrame(QRectF(0, 0, 477, 768));
    second->view()->setBackgroundColor(kit::Color::whiteColor());
    app.stack().addViewInSlider(second, home.get(), false);
    app.advance(0.3);

    struct Size {
        QSize size;
        bool landscape;
    };
    for (const Size& c : {Size{{1280, 800}, true}, Size{{800, 1000}, false}, Size{{768, 600}, true},
                          Size{{1400, 1050}, true}, Size{{1024, 768}, true}}) {
        SCOPED_TRACE(testing::Message() << c.size.width() << " x " << c.size.height());
        app.host().resize(c.size);
        ASSERT_TRUE(app.waitFor([&] { return app.window().bounds().size() == QSizeF(c.size); }, 5000));
        app.advance(0.05);
        const double W = c.size.width(), H = c.size.height();
        EXPECT_EQ(kit::isLandscape(root().interfaceOrientation()), c.landscape);
        EXPECT_EQ(root().rootView()->frame(), QRectF(0, 0, W, H));
        EXPECT_EQ(root().leftMenuView()->frame(), QRectF(0, 0, 292, H));
        EXPECT_EQ(root().rightSlideView()->frame(), QRectF(292, 0, W - 292, H));
        EXPECT_EQ(home->view()->frame(), QRectF(StackScrollViewController::kParkedX, 0, 477, H));
        EXPECT_EQ(second->view()->frame(), QRectF(W - 292 - 477, 0, 477, H));
        const QImage shot = app.host().grabImage();
        ASSERT_EQ(shot.size(), c.size * shot.devicePixelRatio());
        for (const QPoint at : {QPoint(4, 4), QPoint(4, H - 4), QPoint(W - 4, 4), QPoint(W - 4, H - 4),
                                QPoint(W / 2, H - 4), QPoint(W - 240, H / 2)})
            EXPECT_NE(shot.pixelColor(at * shot.devicePixelRatio()), QColor(Qt::black)) << at.x() << ", " << at.y();
    }
    EXPECT_TRUE(app.saveScreenshot(QStringLiteral(CORVANE_BINARY_DIR "/e2e-resized-window.png")));
}

TEST_F(DesktopWindow, TypingGoesToTheLoginPanelAndTabKeepsWhatWasTyped)
{
    app.launch();
    app.advance(0.21);
    app.settle();
    auto login = app.panel<LoginViewController>();
    ASSERT_TRUE(login);
    EXPECT_TRUE(login->inputUsername()->isFirstResponder());
    EXPECT_EQ(app.host().focusWidget(), editorOf(*login->inputUsername()));
    typeText(QString::fromLatin1(servicetest::kDemoLogin));
    press(Qt::Key_Tab);
    EXPECT_TRUE(login->inputPassword()->isFirstResponder());
    EXPECT_EQ(app.host().focusWidget(), editorOf(*login->inputPassword()));
    typeText(QString::fromLatin1(servicetest::kDemoPassword));
    EXPECT_EQ(login->inputUsername()->text(), QString::fromLatin1(servicetest::kDemoLogin));
    EXPECT_EQ(login->inputPassword()->text(), QString::fromLatin1(servicetest::kDemoPassword));
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(login->inputUsername()->isFirstResponder());

    // The same in the settings' add-account screen, then Escape closes the sheet.
    press(Qt::Key_Tab);
    press(Qt::Key_Return);
    ASSERT_TRUE(app.waitFor([&] {
        app.advance(0.05);
        auto home = app.panel<HomeTimeLineViewController>();
        return home && home->items().size() == 20;
    }));
    // The menu's settings button, then the add-account row.
    const kit::ViewPtr bar = app.menu().view()->viewWithTag(MenuViewController::kBottomBarTag);
    for (const kit::ViewPtr& sub : bar->subviews())
        if (auto button = std::dynamic_pointer_cast<kit::Button>(sub); button && button->frame().x() == 230)
            app.tapView(*button);
    app.advance(0.4);
    app.host().syncScene();
    auto sheet = std::dynamic_pointer_cast<kit::NavigationController>(app.menu().modalViewController());
    ASSERT_TRUE(sheet);
    auto settings = std::dynamic_pointer_cast<SettingsViewController>(sheet->topViewController());
    ASSERT_TRUE(settings);
    app.tapView(*settings->tableView()->cellForRowAtIndexPath({SettingsViewController::SectionAddAccount, 0}));
    app.advance(0.4);
    app.host().syncScene();
    auto add = std::dynamic_pointer_cast<AddAccountViewController>(sheet->topViewController());
    ASSERT_TRUE(add);
    ASSERT_TRUE(app.waitFor(
        [&] {
            app.advance(0.05);
            app.host().syncScene();
            return add->inputUsername() && add->inputPassword() && editorOf(*add->inputPassword());
        },
        5000));
    EXPECT_TRUE(add->inputUsername()->isFirstResponder());
    typeText(QStringLiteral("lily"));
    press(Qt::Key_Tab);
    typeText(QStringLiteral("secret"));
    EXPECT_EQ(add->inputUsername()->text(), QStringLiteral("lily"));
    EXPECT_EQ(add->inputPassword()->text(), QStringLiteral("secret"));
    EXPECT_EQ(app.host().focusWidget(), editorOf(*add->inputPassword()));
    press(Qt::Key_Escape);
    app.advance(kit::ViewController::kModalDuration + 0.05);
    EXPECT_FALSE(app.menu().modalViewController()) << "Escape closes the sheet as its done button does";
}

TEST_F(DesktopWindow, EscapeClosesTheFrontmostAndControlReturnSendsTheCompose)
{
    logIn();
    NewWeiboViewController& compose = *root().newWeiboViewController();
    root().showNewWeiboPanel(true);
    app.advance(0.4);
    e2e::typeKeys(*compose.txtContent(), QStringLiteral("键盘也能发微博"));
    // The emoticon popover lies in front of the compose panel: Escape closes it alone.
    app.tapView(*compose.view()->viewWithTag(NewWeiboViewController::kToolsTag)->subviews()[2]);
    app.advance(0.3);
    ASSERT_TRUE(kit::PopoverController::visiblePopover());
    press(Qt::Key_Escape);
    app.advance(0.3);
    EXPECT_FALSE(kit::PopoverController::visiblePopover());
    EXPECT_TRUE(root().isShowingNewWeiboPanel());
    // Then the compose panel, as its close button: the text stays as built.
    compose.txtContent()->becomeFirstResponder();
    app.settle();
    press(Qt::Key_Escape);
    EXPECT_FALSE(root().isShowingNewWeiboPanel());
    EXPECT_EQ(compose.txtContent()->text(), QStringLiteral("键盘也能发微博"));
    press(Qt::Key_Escape); // nothing is left to close
    EXPECT_FALSE(root().isShowingNewWeiboPanel());

    root().showNewWeiboPanel(true);
    app.advance(0.4);
    e2e::typeKeys(*compose.txtContent(), QStringLiteral("键盘也能发微博"));
    kit::MessageCenter::defaultCenter().reset();
    press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(app.waitFor([&] {
        app.advance(0.05);
        return !root().isShowingNewWeiboPanel();
    }));
    EXPECT_EQ(kit::MessageCenter::defaultCenter().currentMessage(), QStringLiteral("微博发送成功！"));
    EXPECT_TRUE(compose.txtContent()->text().isEmpty());
}

TEST_F(DesktopWindow, PagingKeysScrollTheListUnderThePointerAndControlQQuits)
{
    logIn();
    auto home = app.panel<HomeTimeLineViewController>();
    kit::TableView& table = *home->tableView();
    const QPointF over = table.convertPointToView(table.bounds().center() - table.contentOffset(), nullptr);
    QCursor::setPos(app.host().mapToGlobal(over.toPoint()));
    app.host().setFocus();
    const double page = table.bounds().height() - 40;
    const double top = table.minimumContentOffset().y();
    const double end = table.maximumContentOffset().y();
    ASSERT_GT(end - top, 2 * page);
    press(Qt::Key_PageDown);
    EXPECT_DOUBLE_EQ(table.contentOffset().y(), top + page);
    press(Qt::Key_PageDown);
    press(Qt::Key_PageUp);
    EXPECT_DOUBLE_EQ(table.contentOffset().y(), top + page);
    press(Qt::Key_End);
    EXPECT_DOUBLE_EQ(table.contentOffset().y(), table.maximumContentOffset().y());
    press(Qt::Key_Home);
    EXPECT_DOUBLE_EQ(table.contentOffset().y(), top);
    // Over the menu, whose rows all show, nothing moves.
    QCursor::setPos(app.host().mapToGlobal(QPoint(100, 300)));
    press(Qt::Key_PageDown);
    EXPECT_DOUBLE_EQ(table.contentOffset().y(), top);

    ASSERT_TRUE(app.host().isVisible());
    press(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(app.host().isVisible()) << "the window closed, so the application quits";
}

} // namespace

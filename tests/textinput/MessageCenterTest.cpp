// Transient messages: shown above everything, hidden by themselves, queued one after another.
#include "presentation/MessageCenter.h"
#include "text/Label.h"
#include "views/Window.h"

#include <Clock.h>
#include <gtest/gtest.h>

namespace {

// Exercises the message queue through the shared message center and a key window. Since that
// center is one instance for the whole process, the fixture resets it before and after each test,
// so no message leaks into the next. Nothing waits for real time: a test queues messages, moves
// the manual clock by about kShown, and looks at the bubble, the current message or the pending
// list.
class MessageCenterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window->makeKeyAndVisible();
        center().reset();
    }
    void TearDown() override { center().reset(); }
    static kit::MessageCenter& center() { return kit::MessageCenter::defaultCenter(); }
    // One message's whole time on screen.
    static constexpr double kShown = 2 * kit::MessageCenter::kFadeSeconds + kit::MessageCenter::kDisplaySeconds;

    // Declared before the window, so it is built first and destroyed last: the window lives wholly
    // under the manual clock.
    kit::ScopedManualClock time;
    std::shared_ptr<kit::Window> window = std::make_shared<kit::Window>();
};

// Looks at direct subviews only and gives null when none is a label, so callers assert the result
// before using it.
std::shared_ptr<kit::Label> labelIn(const kit::ViewPtr& view)
{
    for (const auto& sub : view->subviews())
        if (auto label = std::dynamic_pointer_cast<kit::Label>(sub))
            return label;
    return nullptr;
}

TEST_F(MessageCenterTest, MessageShowsOnTopAndHidesByItself)
{
    auto cover = std::make_shared<kit::View>(window->bounds());
    window->addSubview(cover);
    center().showMessage(QStringLiteral("登录失败，请确认您的用户名和密码是否输入正确"));
    const kit::ViewPtr bubble = center().messageView();
    ASSERT_TRUE(bubble);
    EXPECT_EQ(bubble->superview(), window.get());
    EXPECT_EQ(window->subviews().back(), bubble);
    EXPECT_FALSE(bubble->isUserInteractionEnabled());
    EXPECT_TRUE(window->bounds().contains(bubble->frame()));
    ASSERT_TRUE(labelIn(bubble));
    EXPECT_EQ(labelIn(bubble)->text(), QStringLiteral("登录失败，请确认您的用户名和密码是否输入正确"));

    // Stops 0.1 s short of the end, then steps 0.1 s past it, which brackets the moment of
    // removal.
    time.clock.advance(kShown - 0.1);
    EXPECT_TRUE(bubble->superview());
    time.clock.advance(0.2);
    EXPECT_EQ(bubble->superview(), nullptr);
    EXPECT_TRUE(center().currentMessage().isEmpty());
}

TEST_F(MessageCenterTest, MessagesInARowAreShownOneAfterTheOther)
{
    center().showMessage(QStringLiteral("第一"));
    center().showMessage(QStringLiteral("第二"));
    center().showMessage(QStringLiteral("第三"));
    EXPECT_EQ(center().currentMessage(), QStringLiteral("第一"));
    EXPECT_EQ(center().pendingMessages(), (QStringList{QStringLiteral("第二"), QStringLiteral("第三")}));

    // The extra 0.01 s carries over: each later step of exactly kShown lands just inside the next
    // message instead of on its boundary.
    time.clock.advance(kShown + 0.01);
    EXPECT_EQ(center().currentMessage(), QStringLiteral("第二"));
    time.clock.advance(kShown);
    EXPECT_EQ(center().currentMessage(), QStringLiteral("第三"));
    time.clock.advance(kShown);
    EXPECT_TRUE(center().currentMessage().isEmpty());
    EXPECT_FALSE(center().messageView());
}

TEST_F(MessageCenterTest, MarkupIsShownAsItsOwnText)
{
    const QString text = QStringLiteral("<b>粗体</b> &amp; <img src=x>");
    center().showMessage(text);
    auto label = labelIn(center().messageView());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), text);
}

TEST_F(MessageCenterTest, TouchesPassThroughTheMessage)
{
    auto under = std::make_shared<kit::View>(window->bounds());
    window->addSubview(under);
    center().showMessage(QStringLiteral("谢谢"));
    // The bubble is a direct subview of the window, so its center is already a window point. The
    // bubble lies above the view there, yet the hit must fall through to that view.
    const QPointF middle = center().messageView()->center();
    EXPECT_EQ(window->hitTest(middle, nullptr), under);
}

} // namespace

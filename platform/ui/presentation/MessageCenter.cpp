#include "presentation/MessageCenter.h"

#include "text/Label.h"
#include "views/Painter.h"
#include "views/Window.h"

#include <Timer.h>

#include <cmath>

namespace kit {

namespace {

constexpr double kMaxTextWidth = 360;
constexpr double kPaddingX = 20;
constexpr double kPaddingY = 14;

// A dark rounded box behind the message's text.
class MessageBubble : public View {
public:
    using View::View;
    void drawRect(Painter& painter, const QRectF&) override
    {
        painter.fillRoundedRect(bounds(), 10, Color(QColor(0, 0, 0, 200)));
    }
};

} // namespace

// Constructor and destructor are defined here because unique_ptr needs the complete Timer type,
// which the header only forward-declares.
MessageCenter::MessageCenter() : m_timer(std::make_unique<Timer>()) {}

MessageCenter::~MessageCenter() = default;

MessageCenter& MessageCenter::defaultCenter()
{
    static MessageCenter center;
    return center;
}

void MessageCenter::showMessage(const QString& text)
{
    // An empty m_current means idle, so an empty text could not be told from no message at all.
    if (text.isEmpty())
        return;
    m_queue.push_back(text);
    if (m_current.isEmpty())
        showNext();
}

QStringList MessageCenter::pendingMessages() const { return QStringList(m_queue.begin(), m_queue.end()); }

void MessageCenter::showNext()
{
    if (m_queue.empty())
        return;
    m_current = m_queue.front();
    m_queue.pop_front();

    const Font font = Font::boldSystemFontOfSize(16);
    const QSizeF textSize = sizeWithFont(m_current, font, QSizeF(kMaxTextWidth, 400), LineBreakMode::WordWrap);
    const QSizeF box(std::ceil(textSize.width()) + 2 * kPaddingX, std::ceil(textSize.height()) + 2 * kPaddingY);

    auto bubble = std::make_shared<MessageBubble>(QRectF(QPointF(0, 0), box));
    bubble->setBackgroundColor(Color::clearColor());
    bubble->setOpaque(false);
    // Non-modal: the message never takes a touch from what lies under it.
    bubble->setUserInteractionEnabled(false);
    auto label = std::make_shared<Label>(
        QRectF(kPaddingX, kPaddingY, box.width() - 2 * kPaddingX, box.height() - 2 * kPaddingY));
    label->setBackgroundColor(Color::clearColor());
    label->setOpaque(false);
    label->setTextColor(Color::whiteColor());
    label->setFont(font);
    label->setTextAlignment(TextAlignment::Center);
    label->setNumberOfLines(0);
    label->setLineBreakMode(LineBreakMode::WordWrap);
    label->setText(m_current);
    bubble->addSubview(label);
    m_view = bubble;

    if (Window* window = Window::keyWindow()) {
        const QRectF area = window->bounds();
        bubble->setCenter(QPointF(area.center().x(), area.top() + area.height() * 0.5));
        window->addSubview(bubble);
        bubble->setAlpha(0);
        View::beginAnimations(QStringLiteral("kitMessageIn"));
        View::setAnimationDuration(kFadeSeconds);
        bubble->setAlpha(1);
        View::commitAnimations();
    }
    *m_timer = Timer::once(kFadeSeconds + kDisplaySeconds, [this] { beginHide(); });
}

void MessageCenter::beginHide()
{
    if (m_view && m_view->superview()) {
        View::beginAnimations(QStringLiteral("kitMessageOut"));
        View::setAnimationDuration(kFadeSeconds);
        m_view->setAlpha(0);
        View::commitAnimations();
    }
    *m_timer = Timer::once(kFadeSeconds, [this] { finishHide(); });
}

void MessageCenter::finishHide()
{
    if (m_view) {
        m_view->layer().removeAllAnimations();
        m_view->removeFromSuperview();
    }
    m_view.reset();
    // Cleared before showNext, which returns early on an empty queue; the center is then idle and
    // the next showMessage displays at once.
    m_current.clear();
    showNext();
}

void MessageCenter::reset()
{
    // Stopped first, so no pending step of the dropped message acts on a later one.
    m_timer->invalidate();
    m_queue.clear();
    if (m_view) {
        m_view->layer().removeAllAnimations();
        m_view->removeFromSuperview();
    }
    m_view.reset();
    m_current.clear();
}

} // namespace kit

#pragma once
// The spinning activity indicator: twelve spokes stepping round while it animates. The grey and
// white styles are 20 x 20, the large white one 37 x 37. Hidden while stopped unless told not to.
// While nothing of it can be seen it does not tick (and asks for no frames).
#include "Timer.h"
#include "views/View.h"

namespace kit {

enum class ActivityIndicatorViewStyle { WhiteLarge, White, Gray };

class ActivityIndicatorView : public View {
public:
    explicit ActivityIndicatorView(ActivityIndicatorViewStyle style = ActivityIndicatorViewStyle::White);
    ~ActivityIndicatorView() override;

    ActivityIndicatorViewStyle activityIndicatorViewStyle() const { return m_style; }
    void setActivityIndicatorViewStyle(ActivityIndicatorViewStyle style);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);

    QSizeF sizeThatFits(const QSizeF& size) const override;
    void drawRect(Painter& painter, const QRectF& rect) override;
    void didMoveToWindow() override;

private:
    void startTicking();
    void tick();

    ActivityIndicatorViewStyle m_style;
    bool m_animating = false;
    bool m_hidesWhenStopped = true;
    int m_step = 0;
    Timer m_timer;
};

using ActivityIndicatorViewPtr = std::shared_ptr<ActivityIndicatorView>;

} // namespace kit

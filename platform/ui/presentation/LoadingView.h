#pragma once
// The loading view: a dark rounded box one line high with a spinner and a title ("正在登录..."),
// as wide as they need, placed by its centre in the view that shows it (low enough to fit the
// compose panel's lower edge, where it is centred 20 points above). Hidden and not animating until
// started; stopping hides it.
#include "controls/ActivityIndicatorView.h"
#include "text/Label.h"
#include "views/View.h"

namespace kit {

class LoadingView : public View {
public:
    static constexpr double kHeight = 40;
    static constexpr double kMinWidth = 120;
    static constexpr double kMargin = 12;
    static constexpr double kGap = 8;

    explicit LoadingView(const QString& title = QString());

    QString title() const;
    void setTitle(const QString& title);

    void startLoading();
    void stopLoading();
    bool isAnimating() const { return m_indicator->isAnimating(); }

    const ActivityIndicatorViewPtr& indicator() const { return m_indicator; }
    const LabelPtr& titleLabel() const { return m_label; }

    void drawRect(Painter& painter, const QRectF& rect) override;

private:
    ActivityIndicatorViewPtr m_indicator;
    LabelPtr m_label;
};

using LoadingViewPtr = std::shared_ptr<LoadingView>;

} // namespace kit

#pragma once
// The loading view: a dark rounded box with a spinner and a title ("正在登录..."), placed by its
// centre in the view that shows it. Hidden and not animating until started; stopping hides it.
#include "controls/ActivityIndicatorView.h"
#include "text/Label.h"
#include "views/View.h"

namespace kit {

class LoadingView : public View {
public:
    static constexpr double kWidth = 160;
    static constexpr double kHeight = 110;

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

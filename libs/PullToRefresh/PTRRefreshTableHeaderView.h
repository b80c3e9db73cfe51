#pragma once
// The pull header that lies just above a list's first row: an arrow that turns when the list is
// pulled far enough, a status line, a last-updated line and a spinner while loading. Every
// element is placed from the header's bottom edge, which touches the first row.
#include "controls/ActivityIndicatorView.h"
#include "images/ImageView.h"
#include "text/Label.h"
#include "views/View.h"

#include <QDateTime>

class PTRRefreshTableHeaderView : public kit::View {
public:
    // Statuses of the status line.
    enum Status { ReleaseToRefresh = 0, PullToRefresh = 1, Loading = 2 };

    explicit PTRRefreshTableHeaderView(const QRectF& frame);
    ~PTRRefreshTableHeaderView() override;

    // Turns the arrow to its other orientation (0.18 s when animated) and inverts isFlipped.
    void flipImageAnimated(bool animated);
    // Any value other than the three statuses leaves the line as it is.
    void setStatus(int status);
    // On: spinner, no arrow, the loading status. Off: the arrow back, the spinner hidden.
    void toggleActivityView(bool isON);

    bool isFlipped() const { return m_isFlipped; }
    void setIsFlipped(bool flipped) { m_isFlipped = flipped; }
    const QDateTime& lastUpdatedDate() const { return m_lastUpdatedDate; }
    // An invalid date means "never".
    void setLastUpdatedDate(const QDateTime& date);

    const kit::LabelPtr& lastUpdatedLabel() const { return m_lastUpdatedLabel; }
    const kit::LabelPtr& statusLabel() const { return m_statusLabel; }
    const kit::ImageViewPtr& arrowImage() const { return m_arrowImage; }
    const kit::ActivityIndicatorViewPtr& activityView() const { return m_activityView; }

private:
    kit::LabelPtr m_lastUpdatedLabel;
    kit::LabelPtr m_statusLabel;
    kit::ImageViewPtr m_arrowImage;
    kit::ActivityIndicatorViewPtr m_activityView;
    bool m_isFlipped = false;
    QDateTime m_lastUpdatedDate;
};

using PTRRefreshTableHeaderViewPtr = std::shared_ptr<PTRRefreshTableHeaderView>;

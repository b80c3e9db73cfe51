/*
 * Draws a rounded track and lays the done part over it from the left.
 */
#include "controls/ProgressView.h"

#include "views/Painter.h"

#include <algorithm>

namespace kit {

ProgressView::ProgressView(ProgressViewStyle style) : View(QRectF(0, 0, 150, 9)), m_style(style)
{
    setBackgroundColor(Color::clearColor());
    setOpaque(false);
}

void ProgressView::setProgress(float progress)
{
    progress = std::clamp(progress, 0.0f, 1.0f);
    if (progress == m_progress)
        return;
    m_progress = progress;
    setNeedsDisplay();
}

void ProgressView::drawRect(Painter& painter, const QRectF&)
{
    const QRectF track = bounds().adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = std::min(track.height() / 2, 4.5);
    painter.fillRoundedRect(track, radius, Color::colorWithWhite(0.85));
    if (m_progress <= 0)
        return;
    QRectF done = track;
    // At least as wide as the track is high, so small values stay visible: the default 150 by 9
    // frame has a 149 by 8 track, where 0.01 gives 8 instead of 1.49.
    done.setWidth(std::max(track.height(), track.width() * m_progress));
    painter.fillRoundedRect(done, radius, Color::colorWithRed(0.2, 0.45, 0.9));
}

} // namespace kit

#pragma once
// A progress bar: a track with the done part filled, progress a fraction from 0 to 1.
#include "views/View.h"

namespace kit {

enum class ProgressViewStyle { Default, Bar };

class ProgressView : public View {
public:
    explicit ProgressView(ProgressViewStyle style = ProgressViewStyle::Default);

    float progress() const { return m_progress; }
    // Clamped to 0 ... 1.
    void setProgress(float progress);
    ProgressViewStyle progressViewStyle() const { return m_style; }

    void drawRect(Painter& painter, const QRectF& rect) override;

private:
    ProgressViewStyle m_style;
    float m_progress = 0;
};

using ProgressViewPtr = std::shared_ptr<ProgressView>;

} // namespace kit

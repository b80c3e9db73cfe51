#pragma once
// The screen: its size follows the orientation (landscape 1024 x 768, portrait 768 x 1024). No
// status bar is simulated, so the application frame is the whole screen.
#include "views/Geometry.h"
#include <QRectF>

namespace kit {

class Screen {
public:
    static Screen& mainScreen();

    QRectF bounds() const { return m_bounds; }
    QRectF applicationFrame() const { return m_bounds; }
    // Device pixels per point (set by the window from its screen).
    double scale() const { return m_scale; }
    void setScale(double scale) { m_scale = scale; }

    // Set by the window when it starts or rotates.
    void setBounds(const QRectF& bounds) { m_bounds = bounds; }

    static QSizeF sizeForOrientation(InterfaceOrientation orientation);

private:
    QRectF m_bounds{0, 0, 1024, 768};
    double m_scale = 1.0;
};

} // namespace kit

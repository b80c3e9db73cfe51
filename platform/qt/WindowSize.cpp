#include "WindowSize.h"

#include <QScreen>

namespace kit::qt {

QSize fitToScreen(const QSize& wanted, const QScreen* screen, const QSize& decoration)
{
    if (!screen)
        return wanted;
    const QSize room = screen->availableGeometry().size() - decoration;
    return wanted.boundedTo(room).expandedTo(kMinimumWindowSize);
}

} // namespace kit::qt

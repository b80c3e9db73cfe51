/*
 * Gives out the one shared screen and the size for each orientation.
 */
#include "views/Screen.h"

namespace kit {

Screen& Screen::mainScreen()
{
    static Screen screen;
    return screen;
}

QSizeF Screen::sizeForOrientation(InterfaceOrientation orientation)
{
    return isLandscape(orientation) ? QSizeF(1024, 768) : QSizeF(768, 1024);
}

} // namespace kit

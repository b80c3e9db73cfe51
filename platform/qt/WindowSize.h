#pragma once
// The desktop window's sizes: the smallest one the layout takes (the menu beside one panel), and
// a wanted size made to fit a screen.
#include <QSize>

class QScreen;

namespace kit::qt {

inline constexpr QSize kMinimumWindowSize{768, 600};

// `wanted` within the screen's available area less `decoration` (the frame and title bar the
// desktop adds), never below the minimum; `wanted` itself without a screen.
QSize fitToScreen(const QSize& wanted, const QScreen* screen, const QSize& decoration);

} // namespace kit::qt

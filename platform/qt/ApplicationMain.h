#pragma once
// The program's run loop in a Qt window. Makes the QApplication, the window (1024 x 768
// landscape, or 768 x 1024 with --portrait, lower when the screen is; resizable down to
// 768 x 600), the application delegate from `makeDelegate`, hands
// the delegate the window and calls its launch, shows the window and runs until it closes.
//
// Options: --portrait (start in portrait); --screenshot PATH (write the window as a PNG after
// --screenshot-delay SECONDS, default 1, then quit; also the application's variable SCREENSHOT).
// Ctrl+R rotates, Ctrl+Q quits.
#include "views/Application.h"
#include <functional>
#include <memory>

namespace kit::qt {

int applicationMain(int argc, char** argv, const std::function<std::shared_ptr<ApplicationDelegate>()>& makeDelegate);

} // namespace kit::qt

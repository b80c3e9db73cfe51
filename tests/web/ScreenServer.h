#pragma once
// Whether the test program runs on the X server it started (see ScreenMain.cpp).
namespace screentest {
bool haveServer();
}

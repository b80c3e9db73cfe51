// Program entry: runs the application loop, which makes the window and the application delegate.
#include "ApplicationMain.h"
#include "CorvaneHDAppDelegate.h"

int main(int argc, char** argv)
{
    return kit::qt::applicationMain(argc, argv, [] { return std::make_shared<CorvaneHDAppDelegate>(); });
}

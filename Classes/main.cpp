// Program entry: registers what the browser engine must know before the application object
// exists, then runs the application loop, which makes the window and the application delegate.
#include "ApplicationMain.h"
#include "WebEnginePeer.h"
#include "detail/WeiboDetailViewController.h"
#include "shell/CorvaneHDAppDelegate.h"

#include "AppConfig.h"
#include "images/PhotoAlbum.h"

#include <QGuiApplication>

int main(int argc, char** argv)
{
    kit::qt::registerWebSchemes(WeiboDetailViewController::pageSchemes());
    kit::qt::limitWebRendererProcesses(1);
    kit::qt::prepareWebEngineProcess();
    kit::qt::installWebViews();
    AppConfig::applyApplicationIdentity();
    QGuiApplication::setApplicationDisplayName(QString::fromUtf8(AppConfig::applicationDisplayName));
    kit::PhotoAlbum::setAlbumName(QString::fromUtf8(AppConfig::applicationDisplayName));
    return kit::qt::applicationMain(argc, argv, [] { return std::make_shared<CorvaneHDAppDelegate>(); });
}

#include "ApplicationMain.h"
#include "PictureFileDialog.h"
#include "QuietLog.h"
#include "WindowHost.h"
#include "WindowSize.h"

#include "AppIdentity.h"
#include "Log.h"
#include "views/Window.h"

#include <QApplication>
#include <QTimer>

namespace kit::qt {

namespace {
// Returns the argument after the first one equal to the name. The result is empty when the name is
// absent or is the last argument, so callers treat both as not given.
QString optionValue(const QStringList& args, const QString& name)
{
    const int i = int(args.indexOf(name));
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : QString();
}
} // namespace

int applicationMain(int argc, char** argv, const std::function<std::shared_ptr<ApplicationDelegate>()>& makeDelegate)
{
    quietLibraryLogs();
    QApplication qapp(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    Application& application = Application::sharedApplication();

    auto window = std::make_shared<Window>(QRectF(0, 0, 1024, 768));
    if (args.contains(QStringLiteral("--portrait"))) {
        // Portrait as high as the screen allows (its title bar not known yet: 40 pixels kept).
        const QSize size = fitToScreen(QSize(768, 1024), QGuiApplication::primaryScreen(), QSize(0, 40));
        // A screen too low for it keeps the window wide, and so in landscape.
        window->setInitialOrientation(size.height() > size.width() ? InterfaceOrientation::Portrait
                                                                   : InterfaceOrientation::LandscapeLeft,
                                      QSizeF(size));
    } else {
        window->setInitialOrientation(InterfaceOrientation::LandscapeLeft);
    }

    std::shared_ptr<ApplicationDelegate> delegate = makeDelegate();
    application.setDelegate(delegate);
    delegate->setWindow(window);
    WindowHost host(window);
    // The user resizes and maximises the window; the layout needs the menu beside one panel.
    host.setMinimumSize(kMinimumWindowSize);
    // The photo picker asks with the desktop's file dialog.
    installPictureFileDialog(&host);
    delegate->applicationDidFinishLaunching(application, QVariantMap());
    host.show();

    // Hidden or minimised counts as leaving the foreground; a mere loss of focus does not.
    auto state = std::make_shared<Qt::ApplicationState>(QGuiApplication::applicationState());
    QObject::connect(&qapp, &QGuiApplication::applicationStateChanged, &qapp,
                     [state, &application](Qt::ApplicationState now) {
                         ApplicationDelegate* d = application.delegate();
                         const bool wasAway = *state == Qt::ApplicationHidden || *state == Qt::ApplicationSuspended;
                         const bool away = now == Qt::ApplicationHidden || now == Qt::ApplicationSuspended;
                         *state = now;
                         if (!d)
                             return;
                         if (away && !wasAway) {
                             d->applicationWillResignActive(application);
                             d->applicationDidEnterBackground(application);
                         } else if (wasAway && !away) {
                             d->applicationWillEnterForeground(application);
                             if (now == Qt::ApplicationActive)
                                 d->applicationDidBecomeActive(application);
                         } else if (now == Qt::ApplicationActive) {
                             d->applicationDidBecomeActive(application);
                         }
                     });
    QObject::connect(&qapp, &QCoreApplication::aboutToQuit, &qapp, [&application] {
        if (ApplicationDelegate* d = application.delegate())
            d->applicationWillTerminate(application);
    });

    QString shot = optionValue(args, QStringLiteral("--screenshot"));
    if (shot.isEmpty())
        shot = AppIdentity::environment("SCREENSHOT");
    if (!shot.isEmpty()) {
        bool ok = false;
        double delay = optionValue(args, QStringLiteral("--screenshot-delay")).toDouble(&ok);
        if (!ok)
            delay = 1.0;
        QTimer::singleShot(int(delay * 1000), &host, [&host, shot] {
            if (host.saveScreenshot(shot))
                log(QStringLiteral("screenshot written to %1").arg(shot));
            else
                log(QStringLiteral("screenshot could not be written to %1").arg(shot));
            QCoreApplication::quit();
        });
    }
    const int result = qapp.exec();
    application.setDelegate(nullptr);
    return result;
}

} // namespace kit::qt

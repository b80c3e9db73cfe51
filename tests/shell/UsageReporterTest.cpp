// The local usage-statistics reporter and the application delegate's four calls to it.
#include "ShellTestSupport.h"

#include "Settings.h"
#include "core/UsageReporter.h"
#include "shell/CorvaneHDAppDelegate.h"

#include <QFile>
#include <QRegularExpression>
#include <QSettings>

using namespace shelltest;

namespace {

QStringList eventsInLog()
{
    QFile file(UsageReporter::logFilePath());
    QStringList events;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return events;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.isEmpty())
            events << QString::fromUtf8(line).section(' ', 1); // without the time stamp
    }
    return events;
}

TEST(UsageReporterTest, RecordsLaunchesAndTerminationsWithTheKeyFromTheSettings)
{
    QFile::remove(UsageReporter::logFilePath());
    {
        // The inner scope matters: QSettings writes its pending change when it is destroyed, so
        // the key is in the file before reload() reads it.
        QSettings ini(kit::Settings::filePath(), QSettings::IniFormat);
        ini.setValue("reporter/key", "0123456789abcdef01234567");
    }
    kit::Settings::reload();

    kit::Application& app = kit::Application::sharedApplication();
    {
        CorvaneHDAppDelegate delegate;
        UsageReporter::setDelegate(&delegate);
        delegate.applicationWillResignActive(app);
        delegate.applicationWillEnterForeground(app);
        delegate.applicationWillTerminate(app);
    }
    // The delegate let go of the reporter when it went away.
    EXPECT_EQ(UsageReporter::delegate(), nullptr);
    // The order follows the calls: setDelegate gives "delegate set", resigning active
    // "terminated", entering the foreground "launched", terminating "terminated" again, and the
    // end of the delegate's scope "delegate cleared".
    EXPECT_EQ(eventsInLog(), (QStringList{"delegate set", "terminated key=0123456789abcdef01234567",
                                          "launched key=0123456789abcdef01234567",
                                          "terminated key=0123456789abcdef01234567", "delegate cleared"}));
}

TEST(UsageReporterTest, WithoutTheSettingTheKeyStillHasTheReporterKeyForm)
{
    {
        QSettings ini(kit::Settings::filePath(), QSettings::IniFormat);
        ini.remove("reporter/key");
    }
    kit::Settings::reload();

    CorvaneHDAppDelegate delegate;
    const QString key = delegate.appKey();
    // The anchors make this exactly 24 lower-case hex digits.
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{24}$").match(key).hasMatch()) << key.toStdString();
}

} // namespace

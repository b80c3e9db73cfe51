#pragma once
// The usage-statistics reporter: a local component that records the application's launches and
// terminations in a log file of the caches folder. It sends nothing anywhere.
#include <QString>

class UsageReporterDelegate {
public:
    virtual ~UsageReporterDelegate() = default;
    // The key the reports are filed under.
    virtual QString appKey() = 0;
};

class UsageReporter {
public:
    // Not owned; the delegate clears it before it goes away.
    static void setDelegate(UsageReporterDelegate* delegate);
    static UsageReporterDelegate* delegate();
    static void appLaunched();
    static void appTerminated();

    // <caches>/usage-report.log
    static QString logFilePath();
};

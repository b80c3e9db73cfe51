#include "core/UsageReporter.h"

#include "Clock.h"
#include "Folders.h"

#include <QDateTime>
#include <QFile>
#include <QTextStream>

namespace {
UsageReporterDelegate* g_delegate = nullptr;

void record(const QString& event)
{
    QFile file(UsageReporter::logFilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return; // statistics are best effort; a full disk must not disturb the application
    QTextStream out(&file);
    out << kit::Clock::current().currentDateTime().toUTC().toString(Qt::ISODate) << ' ' << event << '\n';
}

QString keyFromDelegate() { return g_delegate ? g_delegate->appKey() : QString(); }
} // namespace

void UsageReporter::setDelegate(UsageReporterDelegate* delegate)
{
    g_delegate = delegate;
    record(delegate ? QStringLiteral("delegate set") : QStringLiteral("delegate cleared"));
}

UsageReporterDelegate* UsageReporter::delegate() { return g_delegate; }

void UsageReporter::appLaunched() { record("launched key=" + keyFromDelegate()); }

void UsageReporter::appTerminated() { record("terminated key=" + keyFromDelegate()); }

QString UsageReporter::logFilePath() { return kit::Folders::caches() + "/usage-report.log"; }

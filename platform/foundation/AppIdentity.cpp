#include "AppIdentity.h"

#include <QCoreApplication>
#include <QStringList>
#include <QVariant>
#include <algorithm>

namespace kit::AppIdentity {

QString folderName() { return QCoreApplication::applicationName(); }

QString keyringSchema()
{
    QStringList labels = QCoreApplication::organizationDomain().split('.', Qt::SkipEmptyParts);
    std::reverse(labels.begin(), labels.end());
    labels.append(QStringLiteral("Credential"));
    return labels.join('.');
}

QString displayName()
{
    // A property of the GUI application object; this layer only knows the core one.
    const QCoreApplication* app = QCoreApplication::instance();
    const QString shown = app ? app->property("applicationDisplayName").toString() : QString();
    return shown.isEmpty() ? QCoreApplication::applicationName() : shown;
}

QString environment(const char* what)
{
    const QString organisation = QCoreApplication::organizationName();
    if (organisation.isEmpty())
        return QString();
    return qEnvironmentVariable((organisation.toUpper() + '_' + QLatin1String(what)).toLocal8Bit().constData());
}

} // namespace kit::AppIdentity

#include "AppConfig.h"

#include <QCoreApplication>
#include <Settings.h>
#include <net/TlsTrust.h>

namespace AppConfig {

void applyApplicationIdentity()
{
    QCoreApplication::setApplicationName(QString::fromLatin1(applicationName));
    QCoreApplication::setOrganizationName(QString::fromLatin1(organizationName));
    QCoreApplication::setOrganizationDomain(QString::fromLatin1(organizationDomain));
}

QString appKey() { return kit::Settings::text("service/appKey", "2840021517"); }
QString appSecret() { return kit::Settings::text("service/appSecret", "6f1c0b7e9a3d4c52b8e1f0a7d6c5b4a3"); }
QString apiHost() { return kit::Settings::text("service/apiHost", "127.0.0.1:18080"); }
QString searchHost() { return kit::Settings::text("service/searchHost", "127.0.0.1:18080"); }
QString companionBaseUrl()
{
    return kit::Settings::text("service/companionBaseUrl", "https://127.0.0.1:18080/companion/");
}
QString clientHomeUrl() { return kit::Settings::text("service/clientHomeUrl", "http://127.0.0.1:18080/client"); }
QString officialAccountId() { return kit::Settings::text("service/officialAccountId", "1000000001"); }
// Reporter keys are 24 lowercase hexadecimal digits; the default keeps that form, so an
// unconfigured install files its reports under a key of the usual shape.
QString reporterKey() { return kit::Settings::text("reporter/key", "c0a1e5d2b3f4a6e7d8c9b0a1"); }
QString caFile() { return kit::Settings::text("service/caFile"); }
void applyTrustedCaFile() { kit::setExtraTrustedCaFile(caFile()); }
QString webSiteBase()
{
    QString base = kit::Settings::text("service/webSiteBase", "http://127.0.0.1:18080");
    while (base.endsWith('/'))
        base.chop(1);
    return base;
}
QString appStoreHost() { return kit::Settings::text("service/appStoreHost", "apps.store.example"); }
QString searchAddress() { return "http://" + searchHost() + "/" + searchPath; }

} // namespace AppConfig

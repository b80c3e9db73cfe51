#pragma once
// The companion service under "/companion/": the channel list and the application
// configuration, in the XML its client reads (item elements; one ret element).
#include "HttpMessage.h"
#include "Store.h"

#include <QList>
#include <QPair>
#include <QString>

namespace service {

// The application configuration that get_app_info answers: notices, update hints and the
// follow offer. Tests change it through the control endpoint or the --app-info option.
class AppConfiguration {
public:
    explicit AppConfiguration(const QString& baseUrl);

    // Sets a key; an empty value removes it (an absent key is what the client reads as unset).
    // False for a key that cannot be an element name.
    bool set(const QString& key, const QString& value);
    void clear();
    void restoreDefaults();
    const QList<QPair<QString, QString>>& entries() const { return m_entries; }

private:
    QString m_baseUrl;
    QList<QPair<QString, QString>> m_entries;
};

class CompanionApi {
public:
    static constexpr const char* kAppId = "vevuzudivediz_ez";

    // The channel list holds the store's first `channelCount` channels.
    CompanionApi(Store& store, AppConfiguration& configuration, QString baseUrl, int channelCount);

    // `path`: the request path after "companion/", runs of "/" already made one.
    HttpReply handle(const ServiceRequest& request, const QString& path);

private:
    HttpReply aboutPage(const ServiceRequest& request);
    HttpReply channelList(const ServiceRequest& request);
    HttpReply appInfo(const ServiceRequest& request);

    Store& m_store;
    AppConfiguration& m_configuration;
    QString m_baseUrl;
    int m_channelCount;
};

} // namespace service

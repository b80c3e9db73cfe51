#pragma once
// Decides what the stand-in answers to one request: the control endpoint, the companion
// service, pictures and pages, the xAuth token request and the signed microblog API. The
// transport (sockets, TLS, faults on the wire) is the server's business.
#include "CompanionApi.h"
#include "FaultPlan.h"
#include "HttpMessage.h"
#include "MicroblogApi.h"
#include "OAuthVerifier.h"
#include "Store.h"

#include <optional>

namespace service {

struct ServiceConfig {
    QString consumerKey = QStringLiteral("2840021517");
    QString consumerSecret = QStringLiteral("6f1c0b7e9a3d4c52b8e1f0a7d6c5b4a3");
    QString clientName = QStringLiteral("Corvane HD");
    QString baseUrl;      // "http://127.0.0.1:<port>"
    int channelCount = 4; // how many of the store's channels the companion lists
};

struct RoutedReply {
    HttpReply reply;
    std::optional<Fault> fault; // what the transport does to the reply instead of sending it whole
    qint64 userId = 0;          // the account that asked, for the log
};

class ServiceRouter {
public:
    ServiceRouter(Store& store, const ServiceConfig& config);

    RoutedReply route(const ServiceRequest& request);

    FaultPlan& faults() { return m_faults; }
    AppConfiguration& appConfiguration() { return m_appConfiguration; }

private:
    HttpReply control(const ServiceRequest& request, const QString& path);
    HttpReply picture(const QString& path);
    HttpReply page(const QString& title, const QString& text);
    HttpReply accessToken(const ServiceRequest& request);
    HttpReply api(const ServiceRequest& request, const QString& path, qint64* userId);

    Store& m_store;
    ServiceConfig m_config;
    OAuthVerifier m_verifier;
    AppConfiguration m_appConfiguration;
    MicroblogApi m_api;
    CompanionApi m_companion;
    FaultPlan m_faults;
};

} // namespace service

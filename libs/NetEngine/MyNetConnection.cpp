#include "MyNetConnection.h"

#include <AppConfig.h>
#include <Uuid.h>

std::shared_ptr<MyNetConnection> MyNetConnection::create(kit::UrlRequest& request, kit::UrlConnectionDelegate* delegate,
                                                         int responseType)
{
    // Must come before the construction, which passes the request on to the URL connection. The
    // limit stays set on the caller's request.
    request.setMaximumReplyBytes(AppConfig::maxReplyBytes);
    auto connection = std::make_shared<MyNetConnection>(request, delegate, responseType);
    if (!connection->isStarted())
        return nullptr;
    return connection;
}

MyNetConnection::MyNetConnection(kit::UrlRequest& request, kit::UrlConnectionDelegate* delegate, int responseType)
    : kit::UrlConnection(request, delegate), m_responseType(responseType), _identifier(kit::newUuidString())
{
}

QString MyNetConnection::description() const
{
    return kit::UrlConnection::description() +
           QStringLiteral(" (requestType = %1, identifier = %2)").arg(m_responseType).arg(_identifier);
}

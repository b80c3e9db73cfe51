#include "QXTwitterHTTPURLConnection.h"

#include <AppConfig.h>
#include <Uuid.h>

std::shared_ptr<QXTwitterHTTPURLConnection> QXTwitterHTTPURLConnection::create(kit::UrlRequest& request,
                                                                               kit::UrlConnectionDelegate* delegate,
                                                                               int requestType, int responseType)
{
    // Set before construction, since the connection is already loading once its constructor
    // returns. The limit stays on the caller's request object afterwards.
    request.setMaximumReplyBytes(AppConfig::maxReplyBytes);
    auto connection = std::make_shared<QXTwitterHTTPURLConnection>(request, delegate, requestType, responseType);
    if (!connection->isStarted())
        return nullptr;
    return connection;
}

QXTwitterHTTPURLConnection::QXTwitterHTTPURLConnection(kit::UrlRequest& request, kit::UrlConnectionDelegate* delegate,
                                                       int requestType, int responseType)
    : kit::UrlConnection(request, delegate), _requestType(requestType), _responseType(responseType),
      _identifier(kit::newUuidString()), _URL(request.url())
{
}

QString QXTwitterHTTPURLConnection::description() const
{
    return kit::UrlConnection::description() +
           QStringLiteral(" (requestType = %1, identifier = %2)").arg(_requestType).arg(_identifier);
}

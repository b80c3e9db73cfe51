#include "QXTwitterEngine.h"

#include "QXTwitterCommentNumberLibXMLParser.h"
#include "QXTwitterCommentsLibXMLParser.h"
#include "QXTwitterErrorLibXMLParser.h"
#include "QXTwitterFriendShipLibXMLParser.h"
#include "QXTwitterMessagesLibXMLParser.h"
#include "QXTwitterMiscLibXMLParser.h"
#include "QXTwitterPmsUsersLibXMLParser.h"
#include "QXTwitterSearchTrendsLibXMLParser.h"
#include "QXTwitterSearchUsersLibXMLParser.h"
#include "QXTwitterStatusesLibXMLParser.h"
#include "QXTwitterSuggestionsAtUsersLibXMLParser.h"
#include "QXTwitterUserLibXMLParser.h"
#include "QXTwitterUserListsLibXMLParser.h"
#include "QXTwitterUserTrendsLibXMLParser.h"
#include "QXTwitterUsersLibXMLParser.h"

#include <AppConfig.h>
#include <Record.h>

#include <QUrl>
#include <QVariant>

using Callback = QXTwitterEngineDelegate::Callback;

namespace {

// One provider serves all engines. Being a function-local static, it is built on first use and
// does not depend on the order in which other static objects are set up.
std::function<QString()>& currentUserIdProvider()
{
    static std::function<QString()> provider;
    return provider;
}

// The path in 7-bit form: a character beyond ASCII becomes a backslash-u escape of its UTF-16
// unit, then whatever may not stand in a URL is percent-escaped.
QString escapePath(const QString& path)
{
    QByteArray ascii;
    // Works on UTF-16 units, so a character beyond the basic plane gives two escapes. For example
    // U+00E9 first becomes a backslash and u00e9, and the percent step turns that into %5Cu00e9. A
    // percent sign in the path becomes %25, so the path must arrive unescaped.
    for (const QChar ch : path) {
        if (ch.unicode() < 0x80)
            ascii += char(ch.unicode());
        else
            ascii += QStringLiteral("\\u%1").arg(ch.unicode(), 4, 16, QLatin1Char('0')).toLatin1();
    }
    // Letters, digits, "-._~" and the reserved characters of RFC 3986 stay; the rest is %XX.
    return QString::fromLatin1(ascii.toPercentEncoding(":/?#[]@!$&'()*+,;="));
}

// Lets the search address be compared whatever parameters follow it; an address without a question
// mark comes back whole.
QString addressWithoutQuery(const QString& address)
{
    const int question = address.indexOf(QLatin1Char('?'));
    return question < 0 ? address : address.left(question);
}

} // namespace

// ------------------------------------------------------------------------------------------
// Creation and settings

QXTwitterEngine::QXTwitterEngine(QXTwitterEngineDelegate* delegate, const QString& accessTokenKey,
                                 const QString& accessTokenSecret)
    : _delegate(delegate), _clientName(AppConfig::engineClientName), _clientVersion(AppConfig::engineClientVersion),
      _clientURL(AppConfig::clientHomeUrl()), _clientSourceToken(AppConfig::engineSourceToken),
      _APIDomain(AppConfig::apiHost()), _consumerKey(AppConfig::appKey()), _consumerSecret(AppConfig::appSecret()),
      _accessToken(kit::OAuthToken(accessTokenKey, accessTokenSecret))
{
}

std::unique_ptr<QXTwitterEngine> QXTwitterEngine::twitterEngineWithDelegate(QXTwitterEngineDelegate* delegate,
                                                                            const QString& accessTokenKey,
                                                                            const QString& accessTokenSecret)
{
    return std::make_unique<QXTwitterEngine>(delegate, accessTokenKey, accessTokenSecret);
}

QXTwitterEngine::~QXTwitterEngine()
{
    // Cleared first, so that the callback check fails for anything that happens while the
    // connections are cancelled.
    _delegate = nullptr;
    closeAllConnections();
}

void QXTwitterEngine::setCurrentUserIdProvider(std::function<QString()> provider)
{
    currentUserIdProvider() = std::move(provider);
}

QString QXTwitterEngine::currentUserId() const
{
    // The provider is asked at each call and its answer is not kept, so a change of account can
    // show in the next request.
    const auto& provider = currentUserIdProvider();
    return provider ? provider() : QString();
}

void QXTwitterEngine::setClientName(const QString& name, const QString& version, const QString& URL,
                                    const QString& token)
{
    _clientName = name;
    _clientVersion = version;
    _clientURL = URL;
    _clientSourceToken = token;
}

void QXTwitterEngine::setAPIDomain(const QString& domain)
{
    // An empty domain brings back the configured host, since a request without a host would be
    // refused.
    _APIDomain = domain.isEmpty() ? AppConfig::apiHost() : domain;
}

QString QXTwitterEngine::version() { return AppConfig::engineVersion; }

void QXTwitterEngine::setConsumerKey(const QString& key, const QString& secret)
{
    _consumerKey = key;
    _consumerSecret = secret;
}

// Leaves the stored password and the cookies alone, unlike the form with two arguments.
void QXTwitterEngine::setUsername(const QString& username) { _username = username; }

void QXTwitterEngine::setUsername(const QString& username, const QString& password)
{
    // The cookies cleared are those of the current scheme and domain, so choose these two before
    // calling this.
    if (_clearsCookies)
        kit::deleteStoredCookies(QUrl(QStringLiteral("%1://%2").arg(_secureConnection ? "https" : "http", _APIDomain)));
    _username = username;
    _password = password;
}

// ------------------------------------------------------------------------------------------
// Connections

void QXTwitterEngine::closeAllConnections()
{
    // The table is moved out and emptied before anything is cancelled: an event that arrives
    // meanwhile finds no connection, and no change to the table can disturb the loop. Unlike
    // closeConnection, this sends no connectionFinished.
    auto running = std::move(_connections);
    _connections.clear();
    for (auto& [identifier, connection] : running)
        connection->cancel();
}

void QXTwitterEngine::closeConnection(const QString& identifier)
{
    const auto it = _connections.find(identifier);
    if (it == _connections.end())
        return;
    // This copy of the pointer keeps the connection alive through cancel() even if its table entry
    // goes away.
    const auto connection = it->second;
    connection->cancel();
    endConnection(identifier);
}

void QXTwitterEngine::endConnection(const QString& identifier)
{
    // Erased before the delegate is told, so the callback no longer sees this request among the
    // running ones. The callback comes last because it may destroy the engine.
    _connections.erase(identifier);
    if (_isValidDelegateForSelector(Callback::connectionFinished))
        _delegate->connectionFinished(identifier);
}

QStringList QXTwitterEngine::connectionIdentifiers() const
{
    // The order is that of the map's keys, not the order in which the requests were started.
    QStringList identifiers;
    for (const auto& [identifier, connection] : _connections)
        identifiers.append(identifier);
    return identifiers;
}

std::shared_ptr<const QXTwitterHTTPURLConnection>
QXTwitterEngine::connectionWithIdentifier(const QString& identifier) const
{
    const auto it = _connections.find(identifier);
    return it == _connections.end() ? nullptr : it->second;
}

bool QXTwitterEngine::isRefused(const QString& identifier) const
{
    // An identifier that is not in the table gives false, so the answer means something only until
    // endConnection, for example inside a result callback.
    const auto connection = connectionWithIdentifier(identifier);
    return connection && connection->httpStatus() >= 400;
}

bool QXTwitterEngine::isFailedRead(const QString& identifier) const
{
    const auto connection = connectionWithIdentifier(identifier);
    if (!connection)
        return false;
    return connection->httpStatus() >= 400 ||
           (connection->isComplete() && !QXTwitterLibXMLParser::holdsDocument(connection->data()));
}

bool QXTwitterEngine::_isValidDelegateForSelector(Callback callback) const
{
    // Guards the callbacks on two counts: the delegate may be null, as it is during destruction,
    // and it may answer only some of them.
    return _delegate && _delegate->answers(callback);
}

// ------------------------------------------------------------------------------------------
// Request building

QString QXTwitterEngine::_encodeString(const QString& text) { return QString::fromLatin1(kit::oauthEncode(text)); }

// Parameters are joined in key order because QMap sorts them; values are encoded, keys are written
// as they are. With base "x/list", count 20 and page 2, the prefixed form gives
// "x/list?count=20&page=2". With an empty base and no prefix it gives "count=20&page=2", which
// suits a form body.
QString QXTwitterEngine::_queryStringWithBase(const QString& base, const Parameters& parameters, bool prefixed)
{
    // A null base becomes empty but not null, a difference that _sendRequestWithMethod looks at in
    // its body argument.
    QString text = base.isNull() ? QString("") : base;
    if (parameters.isEmpty())
        return text;
    bool first = true;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
        if (first) {
            if (prefixed)
                text += QLatin1Char('?');
            first = false;
        } else {
            text += QLatin1Char('&');
        }
        text += it.key() + QLatin1Char('=') + _encodeString(it.value());
    }
    return text;
}

std::unique_ptr<kit::UrlRequest> QXTwitterEngine::_baseRequestWithMethod(const QString& method, const QString& path,
                                                                         int /*requestType*/,
                                                                         const Parameters& givenParameters)
{
    Parameters parameters = givenParameters;
    QString contentType = QStringLiteral("application/x-www-form-urlencoded");
    if (parameters.contains("Content-Type"))
        contentType = parameters.take("Content-Type");

    QString address = escapePath(path);
    if (method != "POST" && !parameters.isEmpty())
        address = _queryStringWithBase(address, parameters, true);

    if (address.startsWith("http://")) {
        // A whole address is taken only for the search call, never one from elsewhere: the
        // request is signed with the account's token.
        if (addressWithoutQuery(address) != AppConfig::searchAddress())
            return nullptr;
    } else {
        address = QStringLiteral("%1://%2/%3").arg(_secureConnection ? "https" : "http", _APIDomain, address);
    }

    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return nullptr;

    std::unique_ptr<kit::UrlRequest> request;
    if (_accessToken)
        request = std::make_unique<kit::OAuthMutableURLRequest>(url, kit::OAuthConsumer(_consumerKey, _consumerSecret),
                                                                *_accessToken);
    else
        request = std::make_unique<kit::UrlRequest>(url);
    request->setCachePolicy(kit::UrlRequest::CachePolicy::ReloadIgnoringLocalCacheData);
    request->setTimeoutInterval(m_timeoutInterval);
    if (!method.isEmpty())
        request->setHttpMethod(method.toLatin1());
    request->setHttpShouldHandleCookies(false);
    request->setValue(_clientName.toUtf8(), "X-Twitter-Client");
    request->setValue(_clientVersion.toUtf8(), "X-Twitter-Client-Version");
    request->setValue(_clientURL.toUtf8(), "X-Twitter-Client-URL");
    request->setValue(contentType.toUtf8(), "Content-Type");
    return request;
}

// For a POST only the body text is sent, and parameters serve just for a Content-Type entry. The
// caller must therefore put the form fields into body itself, for instance with
// _queryStringWithBase.
QString QXTwitterEngine::_sendRequestWithMethod(const QString& method, const QString& path,
                                                const Parameters& parameters, const QString& body, int requestType,
                                                int responseType)
{
    auto request = _baseRequestWithMethod(method, path, requestType, parameters);
    if (!request)
        return QString();
    const bool isPost = method == "POST";
    if (isPost) {
        QString text = body.isNull() ? QString("") : body;
        // Only a POST without an access token names its source this way; a signed one identifies
        // the application by its consumer key. With token T, a null body gives "source=T" and the
        // body "a=1" gives "a=1&source=T".
        if (!_clientSourceToken.isEmpty() && !_accessToken) {
            if (!body.isNull())
                text += QLatin1Char('&');
            text += "source=" + _clientSourceToken;
        }
        request->setHttpBody(text.toUtf8());
    }
    // The last argument makes a refused POST end in requestFailed, while a refused read is still
    // handed to its parser.
    return _sendRequest(*request, requestType, responseType, isPost);
}

QByteArray QXTwitterEngine::multipartBody(const Parameters& parameters, const QByteArray& imgData)
{
    // Must be the same text that _sendDataRequestWithMethod puts into the Content-Type header, or
    // the receiver cannot split the parts.
    const QByteArray boundary = multipartBoundary();
    const QByteArray crlf = "\r\n";
    QByteArray body;
    // Each part is a boundary line, its headers, an empty line and the content, hence the doubled
    // line break after the last header. The picture follows the fields, and the boundary with two
    // more hyphens ends the body.
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
        body += "--" + boundary + crlf;
        body += "Content-Disposition: form-data;name=\"" + it.key().toUtf8() + "\"" + crlf + crlf;
        body += _encodeString(it.value()).toUtf8() + crlf;
    }
    body += "--" + boundary + crlf;
    body += "Content-Disposition: form-data; name=\"pic\"; filename=\"weibo.jpg\"" + crlf;
    body += "Content-Type: image/jpg" + crlf;
    body += "Content-Transfer-Encoding: binary" + crlf + crlf;
    // The picture goes in as raw bytes, which is why the body is a QByteArray and not text.
    body += imgData;
    body += crlf + "--" + boundary + "--" + crlf;
    return body;
}

// Only a POST carries the picture, with the parameters as form parts beside it. With another
// method the parameters go into the query and imgData is not sent.
QString QXTwitterEngine::_sendDataRequestWithMethod(const QString& method, const QString& path,
                                                    const Parameters& parameters, const QByteArray& imgData,
                                                    const QString& /*body*/, int requestType, int responseType)
{
    auto request = _baseRequestWithMethod(method, path, requestType, parameters);
    if (!request)
        return QString();
    const bool isPost = method == "POST";
    if (isPost) {
        request->setHttpBody(multipartBody(parameters, imgData));
        // Sets the header again, because the base request gave it the type of a plain form.
        request->setValue(QByteArray("multipart/form-data; boundary=") + multipartBoundary(), "Content-Type");
    }
    return _sendRequest(*request, requestType, responseType, isPost);
}

QString QXTwitterEngine::_sendRequest(kit::UrlRequest& request, int requestType, int responseType,
                                      bool failsOnServiceError)
{
    auto connection = QXTwitterHTTPURLConnection::create(request, this, requestType, responseType);
    if (!connection)
        return QString();
    connection->setFailsOnServiceError(failsOnServiceError);
    const QString identifier = connection->identifier();
    // Entered before the delegate hears of it, so connectionStarted can already look the request
    // up. That callback runs before the caller has the identifier, and after it only the local
    // copy is used, not a member.
    _connections[identifier] = connection;
    if (_isValidDelegateForSelector(Callback::connectionStarted))
        _delegate->connectionStarted(identifier);
    return identifier;
}

// ------------------------------------------------------------------------------------------
// Connection events

std::shared_ptr<QXTwitterHTTPURLConnection> QXTwitterEngine::connectionFor(kit::UrlConnection* connection) const
{
    // The cast holds only because the connections that report here are those made in _sendRequest.
    // The pointer is compared as well as the identifier, so an event of a closed connection is not
    // taken for another one. The shared pointer returned keeps the connection alive while a
    // handler runs.
    const auto* own = static_cast<QXTwitterHTTPURLConnection*>(connection);
    const auto it = _connections.find(own->identifier());
    if (it == _connections.end() || it->second.get() != own)
        return nullptr;
    return it->second;
}

void QXTwitterEngine::didReceiveResponse(kit::UrlConnection* connection, const kit::UrlResponse& response)
{
    // Kept on the connection, because isRefused and serviceRefusal need the status after this
    // event has passed.
    if (const auto own = connectionFor(connection))
        own->setHttpStatus(response.statusCode);
}

void QXTwitterEngine::didReceiveData(kit::UrlConnection* connection, const QByteArray& data)
{
    // Pieces are only gathered here; parsing waits for connectionDidFinishLoading, since a partial
    // document cannot be read.
    if (const auto own = connectionFor(connection))
        own->appendData(data);
}

void QXTwitterEngine::didReceiveAuthenticationChallenge(kit::UrlConnection* connection,
                                                        kit::AuthenticationChallenge& challenge)
{
    const auto own = connectionFor(connection);
    if (own && !_username.isEmpty() && !_password.isEmpty() && challenge.previousFailureCount() == 0 &&
        !challenge.hasProposedCredential() && challenge.protectionSpaceProtocol() == "https")
        challenge.useCredential(_username, _password);
    else
        challenge.continueWithoutCredential();
}

void QXTwitterEngine::didFailWithError(kit::UrlConnection* connection, const kit::NetError& error)
{
    const auto own = connectionFor(connection);
    if (!own)
        return;
    // _life goes away with the engine, so this weak pointer expires if the callback destroys it.
    const std::weak_ptr<int> alive = _life;
    const QString identifier = own->identifier();
    if (_isValidDelegateForSelector(Callback::requestFailed))
        _delegate->requestFailed(identifier, error);
    if (!alive.expired())
        endConnection(identifier);
}

// A reply is a refusal when its status is 400 or more, or when it holds an error record under any
// status. A reply with status 200 and an error_code therefore counts as refused, and so does a 500
// with an unreadable body.
std::optional<kit::NetError> QXTwitterEngine::serviceRefusal(const QXTwitterHTTPURLConnection& connection) const
{
    // The error document is read with the error parser; a small delegate catches its record.
    struct Catcher : QXTwitterParserDelegate {
        QVariantMap record;
        void parsingSucceededForRequest(const QString&, int, const QVariantList& objects) override
        {
            if (!objects.isEmpty())
                record = objects.first().toMap();
        }
        // A failed parse leaves the record empty, and then the HTTP status alone decides.
        void parsingFailedForRequest(const QString&, int, const QString&) override {}
    } catcher;
    // The record is read right after this call, so the parser must report to the catcher before it
    // returns.
    QXTwitterErrorLibXMLParser::parserWithXML(connection.data(), &catcher, connection.identifier(),
                                              connection.requestType(), QXResponseError, connection.URL());
    const bool isErrorDocument = catcher.record.contains("error_code") || catcher.record.contains("error");
    if (connection.httpStatus() < 400 && !isErrorDocument)
        return std::nullopt;
    kit::NetError error;
    error.domain = QStringLiteral("QXTwitterEngine");
    error.httpStatus = connection.httpStatus();
    error.serviceCode = kit::str(catcher.record, "error_code");
    error.serviceText = kit::str(catcher.record, "error");
    // The service's own code goes before the HTTP status: status 400 with error_code 123 gives
    // 123, and without an error_code it gives 400.
    error.code = error.serviceCode.isEmpty() ? error.httpStatus : kit::intValue(error.serviceCode);
    error.description = error.serviceText.isEmpty()
                            ? QStringLiteral("The service refused the request (HTTP %1)").arg(error.httpStatus)
                            : error.serviceText;
    return error;
}

void QXTwitterEngine::connectionDidFinishLoading(kit::UrlConnection* connection)
{
    const auto own = connectionFor(connection);
    if (!own)
        return;
    const std::weak_ptr<int> alive = _life;
    const QString identifier = own->identifier();
    const int responseType = own->responseType();
    own->setComplete();

    const auto refusal = own->failsOnServiceError() ? serviceRefusal(*own) : std::nullopt;
    if (refusal) {
        if (_isValidDelegateForSelector(Callback::requestFailed))
            _delegate->requestFailed(identifier, *refusal);
    } else {
        if (_isValidDelegateForSelector(Callback::requestSucceeded))
            _delegate->requestSucceeded(identifier);
        if (alive.expired())
            return;
        if (responseType == QXResponseImage) {
            if (_isValidDelegateForSelector(Callback::imageReceived))
                _delegate->imageReceived(own->data(), identifier);
        } else {
            _parseDataForConnection(own.get());
        }
    }
    if (!alive.expired())
        endConnection(identifier);
}

void QXTwitterEngine::_parseDataForConnection(QXTwitterHTTPURLConnection* connection)
{
    const QString identifier = connection->identifier();
    const QByteArray xml = connection->data();
    const int requestType = connection->requestType();
    const int responseType = connection->responseType();
    const QUrl URL = connection->URL();

#define QXTE_PARSE(ParserClass) ParserClass::parserWithXML(xml, this, identifier, requestType, responseType, URL)
    switch (responseType) {
    case QXResponseStatuses:
    case QXResponseStatus:
    case QXResponseFavoriteToggled:
    case QXResponseStatusDeleted: QXTE_PARSE(QXTwitterStatusesLibXMLParser); break;
    case QXResponseUsers: QXTE_PARSE(QXTwitterUsersLibXMLParser); break;
    case QXResponseUser: QXTE_PARSE(QXTwitterUserLibXMLParser); break;
    case QXResponseDirectMessages:
    case QXResponseDirectMessage: QXTE_PARSE(QXTwitterMessagesLibXMLParser); break;
    case QXResponseMiscellaneous: QXTE_PARSE(QXTwitterMiscLibXMLParser); break;
    case QXResponseUserLists: QXTE_PARSE(QXTwitterUserListsLibXMLParser); break;
    case QXResponseFriendship: QXTE_PARSE(QXTwitterFriendShipLibXMLParser); break;
    case QXResponseUserTrends: QXTE_PARSE(QXTwitterUserTrendsLibXMLParser); break;
    case QXResponseSearchStatuses: QXTE_PARSE(QXTwitterSearchTrendsLibXMLParser); break;
    case QXResponseSearchUsers: QXTE_PARSE(QXTwitterSearchUsersLibXMLParser); break;
    case QXResponsePmUsers: QXTE_PARSE(QXTwitterPmsUsersLibXMLParser); break;
    case QXResponseAtSuggestions: QXTE_PARSE(QXTwitterSuggestionsAtUsersLibXMLParser); break;
    case QXResponseUnreadCounts:
    case QXResponseRtCommentCounts: QXTE_PARSE(QXTwitterCommentNumberLibXMLParser); break;
    case QXResponseComments: QXTE_PARSE(QXTwitterCommentsLibXMLParser); break;
    case QXResponseOAuthToken: {
        const kit::OAuthToken token = kit::OAuthToken::fromHTTPResponseBody(QString::fromUtf8(xml));
        parsingSucceededForRequest(identifier, QXResponseOAuthToken, QVariantList{QVariant::fromValue(token)});
        break;
    }
    default:
        // Generic replies, the social graph, unread resets: nothing to report.
        break;
    }
#undef QXTE_PARSE
}

void QXTwitterEngine::parsingSucceededForRequest(const QString& identifier, int responseType,
                                                 const QVariantList& parsedObjects)
{
    auto send = [&](Callback callback, auto member) {
        if (_isValidDelegateForSelector(callback))
            (_delegate->*member)(parsedObjects, identifier);
    };
    switch (responseType) {
    case QXResponseStatuses:
    case QXResponseStatus:
    case QXResponseFavoriteToggled:
    case QXResponseUnreadCounts:
    case QXResponseComments:
    case QXResponseStatusDeleted:
        if (_isValidDelegateForSelector(Callback::statusesReceived))
            _delegate->statusesReceived(parsedObjects, responseType);
        break;
    case QXResponseUsers:
    case QXResponseSearchUsers:
    case QXResponsePmUsers: send(Callback::usersInfoReceived, &QXTwitterEngineDelegate::usersInfoReceived); break;
    case QXResponseUser: send(Callback::userInfoReceived, &QXTwitterEngineDelegate::userInfoReceived); break;
    case QXResponseDirectMessages:
    case QXResponseDirectMessage:
        send(Callback::directMessagesReceived, &QXTwitterEngineDelegate::directMessagesReceived);
        break;
    case QXResponseMiscellaneous: send(Callback::miscInfoReceived, &QXTwitterEngineDelegate::miscInfoReceived); break;
    case QXResponseOAuthToken:
        if (!parsedObjects.isEmpty() && _isValidDelegateForSelector(Callback::accessTokenReceived))
            _delegate->accessTokenReceived(parsedObjects.first().value<kit::OAuthToken>(), identifier);
        break;
    case QXResponseUserLists: send(Callback::userListsReceived, &QXTwitterEngineDelegate::userListsReceived); break;
    case QXResponseFriendship: send(Callback::friendShipReceived, &QXTwitterEngineDelegate::friendShipReceived); break;
    case QXResponseRtCommentCounts:
        send(Callback::rtCommentNumbersReceived, &QXTwitterEngineDelegate::rtCommentNumbersReceived);
        break;
    default:
        // Trends, search results and suggestions are parsed but not delivered.
        break;
    }
}

// Runs after requestSucceeded, so a delegate can get both callbacks for one identifier when the
// reply arrived but could not be parsed. The domain tells this failure from a refusal by the
// service, and connectionDidFinishLoading still ends the connection afterwards.
void QXTwitterEngine::parsingFailedForRequest(const QString& identifier, int /*responseType*/, const QString& error)
{
    if (!_isValidDelegateForSelector(Callback::requestFailed))
        return;
    kit::NetError failure;
    failure.domain = QStringLiteral("QXTwitterLibXMLParser");
    failure.description = error;
    _delegate->requestFailed(identifier, failure);
}

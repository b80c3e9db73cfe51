#include "MyNetEngine.h"

#include "Device.h"
#include "MyNetEngineParser.h"

#include <AppConfig.h>
#include <Record.h>
#include <net/OAuth.h>

#include <QStringDecoder>
#include <QSysInfo>
#include <QUrl>

namespace {

QString base() { return AppConfig::companionBaseUrl(); }
QString appId() { return AppConfig::companionAppId; }
QString versionCode() { return AppConfig::clientVersionCode; }

// Percent-encoding (UTF-8) of a value for a query or a form body.
QString encoded(const QString& value) { return QString::fromLatin1(kit::oauthEncode(value)); }

bool isUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder converts only when its result becomes a QString, so this otherwise unused
    // variable is what makes hasError() meaningful.
    const QString decoded = decoder(bytes);
    return !decoder.hasError();
}

} // namespace

MyNetEngine::MyNetEngine(MyNetEngineDelegate* delegate) : m_delegate(delegate) {}

MyNetEngine::~MyNetEngine()
{
    // Dropped before the cancelling, since the delegate is not to be called any more while the
    // engine is being destroyed.
    m_delegate = nullptr;
    closeAllConnections();
}

QStringList MyNetEngine::connectionIdentifiers() const
{
    QStringList identifiers;
    for (const auto& [identifier, connection] : _connections)
        identifiers.append(identifier);
    return identifiers;
}

void MyNetEngine::closeAllConnections()
{
    // The map is emptied before anything is cancelled: an event set off by cancel() then finds no
    // entry, and the loop does not walk a map that a handler could change. The clear() is there
    // because a moved-from container has no guaranteed content.
    auto running = std::move(_connections);
    _connections.clear();
    for (auto& [identifier, connection] : running)
        connection->cancel();
}

// ------------------------------------------------------------------------------------------
// Operations

void MyNetEngine::getChannelList(int page)
{
    // One pass over the format: a percent escape in the base URL must not be taken for a placeholder.
    send(QStringLiteral("%1/api/i_%2/index.php?a=channel_list&pn=%3&version=%4")
             .arg(base(), appId(), QString::number(page), versionCode()),
         "GET", {}, Items);
}

void MyNetEngine::diggItem(const QVariantMap& item)
{
    send(QStringLiteral("%1/api/i_%2/index.php?a=digg&id=%3&version=%4")
             .arg(base(), appId(), QString::number(kit::intValue(item.value("id"))), versionCode()),
         "GET", {}, RetCode);
}

void MyNetEngine::loginPush(const QString& token)
{
    // Qt returns an empty id when the system has none; the request then goes out with an empty
    // did.
    const QString device = QString::fromLatin1(QSysInfo::machineUniqueId());
    send(QStringLiteral("%1/api/i_%2/index.php?a=login_push&did=%3&token=%4&version=%5")
             .arg(base(), appId(), encoded(device), encoded(token), versionCode()),
         "GET", {}, UserInfo);
}

void MyNetEngine::getAppInfo()
{
    // The base address is joined outside the arg() call, so its percent escapes are never searched
    // for placeholders.
    send(base() + QStringLiteral("api/i_app/index.php?a=get_app_info&appid=%1&version=%2&dt=%3")
                      .arg(appId(), versionCode(), encoded(kit::hardwareModel())),
         "GET", {}, AppInfo);
}

void MyNetEngine::getOrRegisterUserInfo(const QString& token)
{
    send(base() + QStringLiteral("api/i_app/users.php?a=register_user&appid=%1&version=%2&token=%3")
                      .arg(appId(), versionCode(), encoded(token)),
         "GET", {}, UserInfo);
}

void MyNetEngine::getReviewsOfItemId(const QString& itemId)
{
    send(base() + QStringLiteral("api/i_app/reviews.php?a=get_reviews&appid=%1&version=%2&item_id=%3")
                      .arg(appId(), versionCode(), encoded(itemId)),
         "GET", {}, Items);
}

void MyNetEngine::saveReview(const QString& content, const QString& itemId, const QString& uid, const QString& nickname)
{
    const QString body = QStringLiteral("item_id=%1&uid=%2&nickname=%3&content=%4")
                             .arg(encoded(itemId), encoded(uid), encoded(nickname), encoded(content));
    send(base() +
             QStringLiteral("api/i_app/reviews.php?a=save_review&appid=%1&version=%2&").arg(appId(), versionCode()),
         "POST", body.toUtf8(), RetCode);
}

void MyNetEngine::updateUser(const QString& token, const QString& nickname)
{
    send(
        base() +
            QStringLiteral("api/i_app/users.php?a=update_user&token=%1&version=%2&").arg(encoded(token), versionCode()),
        "POST", ("nickname=" + encoded(nickname)).toUtf8(), UserInfo);
}

// Starts one request and files it. An address that strict parsing rejects, or a connection that
// does not start, ends here without a delegate call.
void MyNetEngine::send(const QString& address, const QByteArray& method, const QByteArray& body, int responseType)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return;
    kit::UrlRequest request(url);
    if (method == "POST") {
        request.setHttpMethod("POST");
        request.setHttpBody(body);
        // The body is form-encoded; the HTTP stack adds no type of its own, and without one a
        // server reads no fields from it.
        request.setValue("application/x-www-form-urlencoded", "Content-Type");
        // Compression is left to the HTTP stack, which then also decompresses.
    }
    // The connection is already loading at this point, but its events are answered only once it is
    // in the map.
    if (auto connection = MyNetConnection::create(request, this, responseType))
        _connections[connection->identifier()] = connection;
}

// ------------------------------------------------------------------------------------------
// Connection events

std::shared_ptr<MyNetConnection> MyNetEngine::connectionFor(kit::UrlConnection* connection) const
{
    // The cast relies on send() giving this engine as delegate to MyNetConnection objects only.
    // The pointer is compared as well as the identifier, so the entry must be this very object.
    // The shared pointer returned keeps the connection alive while a handler erases it from the
    // map.
    const auto* own = static_cast<MyNetConnection*>(connection);
    const auto it = _connections.find(own->identifier());
    if (it == _connections.end() || it->second.get() != own)
        return nullptr;
    return it->second;
}

void MyNetEngine::didReceiveResponse(kit::UrlConnection* connection, const kit::UrlResponse& response)
{
    const auto own = connectionFor(connection);
    // A status of 400 or more ends the request without a callback from here; its error body is not
    // read.
    if (own && response.statusCode >= 400) {
        own->cancel();
        _connections.erase(own->identifier());
    }
}

void MyNetEngine::didReceiveData(kit::UrlConnection* connection, const QByteArray& data)
{
    if (const auto own = connectionFor(connection))
        own->appendData(data);
}

void MyNetEngine::didFailWithError(kit::UrlConnection* connection, const kit::NetError& error)
{
    const auto own = connectionFor(connection);
    if (!own)
        return;
    // The delegate may destroy the engine inside its callback. m_life goes with the engine, so an
    // expired pointer means that no member may be touched afterwards.
    const std::weak_ptr<int> alive = m_life;
    if (answers(MyNetEngineDelegate::Callback::onRequestFailed))
        m_delegate->onRequestFailed(error);
    if (!alive.expired())
        _connections.erase(own->identifier());
}

void MyNetEngine::connectionDidFinishLoading(kit::UrlConnection* connection)
{
    const auto own = connectionFor(connection);
    if (!own)
        return;
    const std::weak_ptr<int> alive = m_life;
    const QByteArray data = own->htmlData();
    if (isUtf8(data)) {
        using C = MyNetEngineDelegate::Callback;
        switch (own->responseType()) {
        case Items:
        case MoreItems:
            if (answers(C::onItemsReceived))
                m_delegate->onItemsReceived(MyNetEngineParser::parseItems(data));
            break;
        case RetCode:
            if (answers(C::onRetCodeReceived))
                m_delegate->onRetCodeReceived(MyNetEngineParser::parseGeneralInfo(data));
            break;
        case UserInfo:
            if (answers(C::onUserInfoReceived))
                m_delegate->onUserInfoReceived(MyNetEngineParser::parseGeneralInfo(data));
            break;
        case AppInfo:
            if (answers(C::onAppInfoReceived))
                m_delegate->onAppInfoReceived(MyNetEngineParser::parseGeneralInfo(data));
            break;
        default: break;
        }
    }
    if (!alive.expired())
        _connections.erase(own->identifier());
}

#pragma once
// Client of the companion service: unsigned GET and POST requests below the companion base URL,
// XML replies read into dictionaries and handed to the delegate by the kind of reply.
// Every event arrives in a later turn of the event loop.
#include "MyNetConnection.h"
#include "MyNetEngineDelegate.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <map>
#include <memory>

class MyNetEngine : private kit::UrlConnectionDelegate {
public:
    // The kinds of reply (kept by each connection).
    enum ResponseType { Items = 0, MoreItems = 1, RetCode = 2, UserInfo = 3, AppInfo = 4 };

    explicit MyNetEngine(MyNetEngineDelegate* delegate);
    // Cancels whatever still runs, without callbacks.
    ~MyNetEngine() override;
    MyNetEngine(const MyNetEngine&) = delete;
    MyNetEngine& operator=(const MyNetEngine&) = delete;

    void getChannelList(int page);
    void diggItem(const QVariantMap& item);
    void loginPush(const QString& token);
    void getAppInfo();
    void getOrRegisterUserInfo(const QString& token);
    void getReviewsOfItemId(const QString& itemId);
    void saveReview(const QString& content, const QString& itemId, const QString& uid, const QString& nickname);
    void updateUser(const QString& token, const QString& nickname);

    void closeAllConnections();
    int numberOfConnections() const { return int(_connections.size()); }
    QStringList connectionIdentifiers() const;
    MyNetEngineDelegate* delegate() const { return m_delegate; }
    void setDelegate(MyNetEngineDelegate* delegate) { m_delegate = delegate; }

private:
    void send(const QString& address, const QByteArray& method, const QByteArray& body, int responseType);
    std::shared_ptr<MyNetConnection> connectionFor(kit::UrlConnection* connection) const;
    bool answers(MyNetEngineDelegate::Callback callback) const { return m_delegate && m_delegate->answers(callback); }

    void didReceiveResponse(kit::UrlConnection* connection, const kit::UrlResponse& response) override;
    void didReceiveData(kit::UrlConnection* connection, const QByteArray& data) override;
    void didFailWithError(kit::UrlConnection* connection, const kit::NetError& error) override;
    void connectionDidFinishLoading(kit::UrlConnection* connection) override;

    std::map<QString, std::shared_ptr<MyNetConnection>> _connections;
    MyNetEngineDelegate* m_delegate;
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
};

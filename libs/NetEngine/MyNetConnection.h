#pragma once
// One request of the companion client: the URL connection, the reply bytes so far, the kind of
// reply expected and an identifier.
#include <net/UrlConnection.h>

#include <QByteArray>
#include <QString>
#include <memory>

class MyNetConnection : public kit::UrlConnection {
public:
    // The connection, already loading, or nullptr when the request cannot be loaded.
    static std::shared_ptr<MyNetConnection> create(kit::UrlRequest& request, kit::UrlConnectionDelegate* delegate,
                                                   int responseType);
    MyNetConnection(kit::UrlRequest& request, kit::UrlConnectionDelegate* delegate, int responseType);

    void appendData(const QByteArray& bytes) { mHtmlData.append(bytes); }
    const QString& identifier() const { return _identifier; }
    const QByteArray& htmlData() const { return mHtmlData; }
    void setHtmlData(const QByteArray& data) { mHtmlData = data; }
    int responseType() const { return mResponseType; }
    void setResponseType(int type) { mResponseType = type; }

    QString description() const override;

private:
    QByteArray mHtmlData;
    int mResponseType;
    QString _identifier;
};

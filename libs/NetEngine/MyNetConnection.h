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

    void appendData(const QByteArray& bytes) { m_htmlData.append(bytes); }
    const QString& identifier() const { return _identifier; }
    const QByteArray& htmlData() const { return m_htmlData; }
    void setHtmlData(const QByteArray& data) { m_htmlData = data; }
    int responseType() const { return m_responseType; }
    void setResponseType(int type) { m_responseType = type; }

    QString description() const override;

private:
    QByteArray m_htmlData;
    int m_responseType;
    QString _identifier;
};

#pragma once
// The XML documents of the microblog API, with the element names the client's parsers select:
// statuses/status (with user, retweeted_status, source, thumbnail_pic, bmiddle_pic,
// original_pic), comments/comment (with user and status), counts/count, the unread count,
// users/user, relationship (source, target), lists_list/lists/list and the error document hash.
#include "HttpMessage.h"
#include "Store.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class QXmlStreamWriter;

namespace service {

class ReplyWriter {
public:
    // `baseUrl`: "http://127.0.0.1:<port>", the stand-in's own address for pictures and links.
    // `viewerId`: the account asking, for "favorited" and "following"; 0 for none.
    ReplyWriter(Store& store, QString baseUrl, qint64 viewerId);

    QByteArray statuses(const QList<Status>& list);
    QByteArray status(const Status& status);
    QByteArray searchResult(const QList<Status>& list);
    QByteArray comments(const QList<Comment>& list);
    QByteArray comment(const Comment& comment);
    QByteArray user(const User& user);
    // A page of users under users_list, with the cursors of the next and the previous page
    // (0: none).
    QByteArray users(const QList<User>& list, int nextCursor, int previousCursor);
    QByteArray correspondents(const QList<User>& list);
    QByteArray counts(const QList<qint64>& statusIds);
    QByteArray unread(const UnreadCounts& counts);
    QByteArray relationship(const User& source, const User& target);
    QByteArray lists(const QList<Group>& list, int nextCursor, int previousCursor);
    QByteArray result(bool value);

    // The service's error document under HTTP `status`: hash with request ("/" and `path`, the
    // request path), error_code (one of service::errors) and error (the message).
    static HttpReply errorReply(int status, const QString& path, int errorCode, const QString& message);

    // An XML document (declaration, indented) of what `body` writes.
    static QByteArray document(const std::function<void(QXmlStreamWriter&)>& body);

    // Characters XML 1.0 cannot carry (most control characters, lone surrogates, U+FFFE/FFFF).
    static bool hasCharactersXmlCannotCarry(const QString& text);
    static QString withoutCharactersXmlCannotCarry(const QString& text);
    static QString formatDate(qint64 secondsSinceEpoch);

private:
    // The stand-in's own links in stored texts and sources point at its address of the day the
    // sample data was made; they are written with today's address (the port may differ).
    QString rebased(const QString& text) const;

    void writeStatus(QXmlStreamWriter& w, const Status& s, const char* element, bool withUser);
    void writeUser(QXmlStreamWriter& w, const User& u, bool withStatus, const char* element = "user");
    void writeComment(QXmlStreamWriter& w, const Comment& c);
    void writeSource(QXmlStreamWriter& w, const QString& name, const QString& url);
    void writeGroup(QXmlStreamWriter& w, const Group& g);

    Store& m_store;
    QString m_baseUrl;
    qint64 m_viewerId;
    QString m_seedBaseUrl;
};

} // namespace service

#pragma once
// The microblog API that the client's screens call: method, path and parameters as the client
// sends them, answered in the XML its parsers read. The caller has checked the signature and
// knows the account that asks.
#include "HttpMessage.h"
#include "ReplyWriter.h"
#include "Store.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>

namespace service {

class MicroblogApi {
public:
    // `baseUrl`: "http://127.0.0.1:<port>"; `clientName`: the source name of what the client posts.
    MicroblogApi(Store& store, QString baseUrl, QString clientName);

    enum class Match { Found, WrongMethod, NotFound };
    // Whether a path is an operation of the API, before the signature is checked.
    Match match(const QByteArray& method, const QString& path) const;
    // Whether a channel's token pair may ask for it: the timeline a channel shows, nothing else.
    bool readableByChannel(const QByteArray& method, const QString& path) const;

    // Answers a request of account `userId`. `path` has no leading "/".
    HttpReply handle(const ServiceRequest& request, const QString& path, qint64 userId);

private:
    struct Call {
        const ServiceRequest& request;
        QStringList captures; // the numbered groups of the route's pattern
        qint64 userId;
        ReplyWriter writer;
    };
    using Handler = HttpReply (MicroblogApi::*)(Call&);
    struct Route {
        QByteArray method;
        QRegularExpression pattern;
        Handler handler;
        bool channel; // a channel's token pair may ask for it
    };

    HttpReply homeTimeline(Call& call);
    HttpReply mentions(Call& call);
    HttpReply commentsToMe(Call& call);
    HttpReply userTimeline(Call& call);
    HttpReply favorites(Call& call);
    HttpReply groupStatuses(Call& call);
    HttpReply comments(Call& call);
    HttpReply counts(Call& call);
    HttpReply unread(Call& call);
    HttpReply resetCount(Call& call);
    HttpReply update(Call& call);
    HttpReply repost(Call& call);
    HttpReply comment(Call& call);
    HttpReply upload(Call& call);
    HttpReply favoriteCreate(Call& call);
    HttpReply favoriteDestroy(Call& call);
    HttpReply destroy(Call& call);
    HttpReply friends(Call& call);
    HttpReply followers(Call& call);
    HttpReply groups(Call& call);
    HttpReply groupMembers(Call& call);
    HttpReply correspondents(Call& call);
    HttpReply verifyCredentials(Call& call);
    HttpReply showUser(Call& call);
    HttpReply showFriendship(Call& call);
    HttpReply createFriendship(Call& call);
    HttpReply destroyFriendship(Call& call);
    HttpReply search(Call& call);

    // Shared steps.
    Status postableStatus(qint64 id);
    User userFromPath(const Call& call, int capture);
    qint64 repostOf(const Status& status, const QString& text, qint64 userId);
    // The follow group of the path's user and group ids, when the account asking owns it.
    Group ownGroup(const Call& call);

    Store& m_store;
    QString m_baseUrl;
    QString m_clientName;
    QList<Route> m_routes;
};

} // namespace service

#pragma once
// The stand-in's data: accounts, tokens, posts, comments, favourites, follows, follow groups,
// direct messages, unread marks and pictures, kept in one SQLite file. Everything the client
// writes through the API lands here, so later reads return it.
#include "Database.h"

#include <QList>
#include <QString>

#include <optional>

namespace service {

struct User {
    qint64 id = 0;
    QString screenName;
    QString location;
    QString description;
    QString url;
    QString gender; // "m" or "f"
    bool verified = false;
    qint64 createdAt = 0;
};

struct NewUser {
    qint64 id = 0;
    QString login;    // empty: an account nobody logs in with
    QString password; // hashed before it is stored
    User profile;
};

struct Status {
    qint64 id = 0;
    qint64 userId = 0;
    qint64 createdAt = 0;
    QString text;
    QString sourceName;
    QString sourceUrl;
    qint64 retweetedId = 0; // the quoted post of a repost, 0 for none
    qint64 inReplyToStatusId = 0;
    QString pictureId; // empty without a picture
    std::optional<double> latitude;
    std::optional<double> longitude;
    bool deleted = false;
};

struct Comment {
    qint64 id = 0;
    qint64 statusId = 0;
    qint64 userId = 0;
    qint64 createdAt = 0;
    QString text;
    QString sourceName;
    QString sourceUrl;
    qint64 replyCommentId = 0; // the comment answered, 0 for none
};

struct Group {
    qint64 id = 0;
    qint64 ownerId = 0;
    QString name;
    QString description;
    qint64 createdAt = 0;
};

struct Channel {
    qint64 id = 0;
    QString title;
    qint64 userId = 0; // the account whose home timeline the channel shows
    QString token;     // that account's access token
};

struct TokenPair {
    QString token;
    QString secret;
};

// Newest first. sinceId: only ids above it; maxId: only ids up to it (inclusive); 0 means no
// bound. page counts from 1.
struct Paging {
    qint64 sinceId = 0;
    qint64 maxId = 0;
    int page = 1;
    int count = 20;
};

struct UnreadCounts {
    qint64 comments = 0;
    qint64 mentions = 0;
    qint64 directMessages = 0;
    qint64 followers = 0;
};

enum class UnreadKind { Comments = 1, Mentions = 2, DirectMessages = 3, Followers = 4 };

enum class PictureSize { Thumbnail, Middle, Large };

// Which posts of a follow group: all, originals only, or posts with a picture.
enum class GroupFeature { All = 0, Originals = 1, Pictures = 2 };

class Store {
public:
    explicit Store(const QString& path);

    Database& db() { return m_db; }
    bool isSeeded();
    // `baseUrl`: the stand-in's address when the sample data was made; its links carry it.
    void markSeeded(const QString& baseUrl);
    QString seedBaseUrl();

    // Accounts.
    void addUser(const NewUser& user);
    std::optional<User> user(qint64 id);
    std::optional<User> userByScreenName(const QString& screenName);
    // The account of a login name and password, or none when either is wrong.
    std::optional<qint64> checkPassword(const QString& login, const QString& password);
    qint64 statusesCount(qint64 userId);
    qint64 friendsCount(qint64 userId);
    qint64 followersCount(qint64 userId);
    qint64 favouritesCount(qint64 userId);
    std::optional<Status> latestStatus(qint64 userId);

    // Access tokens.
    TokenPair issueToken(qint64 userId);
    void addToken(const TokenPair& pair, qint64 userId);
    std::optional<QString> tokenSecret(const QString& token);
    std::optional<qint64> tokenUser(const QString& token);
    // Whether `token` is one a channel hands out (such tokens read, never write).
    bool isChannelToken(const QString& token);

    // Posts.
    qint64 addStatus(const Status& status); // returns the new id; mentions are recorded
    std::optional<Status> status(qint64 id, bool includeDeleted = false);
    void deleteStatus(qint64 id);
    QList<Status> homeTimeline(qint64 userId, const Paging& paging);
    QList<Status> mentions(qint64 userId, const Paging& paging);
    QList<Status> userTimeline(qint64 userId, const Paging& paging);
    QList<Status> groupTimeline(qint64 groupId, const Paging& paging, GroupFeature feature);
    QList<Status> favorites(qint64 userId, int page, int count);
    QList<Status> search(const QString& query, int page, int count);
    qint64 repostCount(qint64 statusId);
    qint64 commentCount(qint64 statusId);

    // Comments.
    qint64 addComment(const Comment& comment);
    std::optional<Comment> comment(qint64 id);
    QList<Comment> comments(qint64 statusId, int page, int count);
    QList<Comment> commentsToMe(qint64 userId, const Paging& paging);

    // Favourites; each returns false when there was nothing to change.
    bool addFavorite(qint64 userId, qint64 statusId);
    bool removeFavorite(qint64 userId, qint64 statusId);
    bool isFavorite(qint64 userId, qint64 statusId);

    // Follows; each returns false when there was nothing to change.
    bool follow(qint64 followerId, qint64 followeeId, qint64 at = 0);
    bool unfollow(qint64 followerId, qint64 followeeId);
    bool isFollowing(qint64 followerId, qint64 followeeId);
    QList<User> friends(qint64 userId, int offset, int count);
    QList<User> followers(qint64 userId, int offset, int count);

    // Follow groups.
    qint64 addGroup(const Group& group);
    void addGroupMember(qint64 groupId, qint64 userId);
    std::optional<Group> group(qint64 id);
    QList<Group> groups(qint64 ownerId, int offset, int count);
    qint64 groupsCount(qint64 ownerId);
    qint64 groupMembersCount(qint64 groupId);
    QList<User> groupMembers(qint64 groupId, int offset, int count);

    // Direct messages: only their correspondents are read.
    void addDirectMessage(qint64 senderId, qint64 recipientId, const QString& text, qint64 at);
    QList<User> correspondents(qint64 userId, int offset, int count);

    // Unread counters since the last reset of each kind.
    UnreadCounts unread(qint64 userId);
    void resetUnread(qint64 userId, UnreadKind kind);
    void setUnreadMark(qint64 userId, UnreadKind kind, qint64 mark);

    // Pictures of posts and avatars, as JPEG bytes.
    QString addPicture(const QByteArray& large, const QByteArray& middle, const QByteArray& thumbnail);
    QByteArray picture(const QString& id, PictureSize size);
    void setAvatar(qint64 userId, const QByteArray& large, const QByteArray& small);
    QByteArray avatar(qint64 userId, bool large);

    // Curated channels of the companion service, in their order.
    void addChannel(const QString& title, qint64 userId, const TokenPair& token, const QByteArray& thumbnail);
    QList<Channel> channels();
    QByteArray channelThumbnail(qint64 channelId);

    qint64 now() const;

private:
    void createSchema();
    // Live posts matching `condition` (its parameters ?1.. bound from `values`), newest first, paged by id.
    QList<Status> pagedStatuses(const char* condition, std::initializer_list<QVariant> values, const Paging& paging);
    // Users read with `fromClause`, which takes the id, the count and the offset as its parameters.
    QList<User> usersPage(const char* fromClause, qint64 id, int offset, int count);
    qint64 nextId(const char* table, qint64 base);

    Database m_db;
    std::optional<QString> m_seedBaseUrl;
};

} // namespace service

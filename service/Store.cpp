#include "Store.h"

#include "PasswordHash.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace service {

namespace {

// Floors for generated ids: in an empty table nextId() starts just above them.
constexpr qint64 kFirstStatusId = 3600000000000000LL;
constexpr qint64 kFirstCommentId = 3610000000000000LL;

// statusRow() reads these by position, 0 to 11, so a column added or moved here must be changed
// there as well; the same goes for the two lists below and their readers. The prefixes s, c and u
// oblige each query to use those table aliases.
constexpr const char* kStatusColumns =
    "s.id, s.user_id, s.created_at, s.text, s.source_name, s.source_url, s.retweeted_id, "
    "s.in_reply_to_status_id, s.picture_id, s.latitude, s.longitude, s.deleted";
constexpr const char* kCommentColumns =
    "c.id, c.status_id, c.user_id, c.created_at, c.text, c.source_name, c.source_url, c.reply_comment_id";
constexpr const char* kUserColumns =
    "u.id, u.screen_name, u.location, u.description, u.url, u.gender, u.verified, u.created_at";

QVariant nullable(qint64 id) { return id ? QVariant(id) : QVariant(); }

QVariant nullable(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }

// Returns two digits per byte: 16 bytes give 32 digits, 12 give 24. It draws on the system
// generator because tokens and secrets must not be predictable; nextId() makes do with the global
// one.
QString randomHex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(raw.begin(), raw.end());
    return QString::fromLatin1(raw.toHex());
}

// "@name" runs in a text: letters (Chinese included), digits, "_" and "-".
QStringList mentionedNames(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("@([\\w\\-]+)"), QRegularExpression::UseUnicodePropertiesOption);
    QStringList names;
    for (auto it = re.globalMatch(text); it.hasNext();)
        names.append(it.next().captured(1));
    names.removeDuplicates();
    return names;
}

int offsetOf(int page, int count) { return (std::max(page, 1) - 1) * count; }

// The first row read, if any.
template <typename Row> std::optional<Row> firstOf(const QList<Row>& rows)
{
    return rows.isEmpty() ? std::nullopt : std::optional<Row>(rows.first());
}

// Every row `st` returns, each made by `row`.
template <typename Read> auto readAll(Statement& st, Read row)
{
    QList<decltype(row(st))> rows;
    while (st.next())
        rows.append(row(st));
    return rows;
}

// Rows selected with kStatusColumns, kCommentColumns and kUserColumns.
Status statusRow(const Statement& st)
{
    Status s;
    s.id = st.integer(0);
    s.userId = st.integer(1);
    s.createdAt = st.integer(2);
    s.text = st.text(3);
    s.sourceName = st.text(4);
    s.sourceUrl = st.text(5);
    s.retweetedId = st.integer(6);
    s.inReplyToStatusId = st.integer(7);
    s.pictureId = st.text(8);
    // A position counts only when both halves are there; with one of them NULL, both optionals
    // stay unset.
    if (!st.isNull(9) && !st.isNull(10)) {
        s.latitude = st.real(9);
        s.longitude = st.real(10);
    }
    s.deleted = st.integer(11) != 0;
    return s;
}

Comment commentRow(const Statement& st)
{
    return Comment{st.integer(0), st.integer(1), st.integer(2), st.integer(3),
                   st.text(4),    st.text(5),    st.text(6),    st.integer(7)};
}

User userRow(const Statement& st)
{
    return User{st.integer(0), st.text(1), st.text(2),         st.text(3),
                st.text(4),    st.text(5), st.integer(6) != 0, st.integer(7)};
}

// Ends in a space so that callers can append their WHERE directly. groupRow() reads the five
// columns by position.
constexpr const char* kGroupSelect = "SELECT id, owner_id, name, description, created_at FROM groups ";

Group groupRow(const Statement& st)
{
    return Group{st.integer(0), st.integer(1), st.text(2), st.text(3), st.integer(4)};
}

// Comments by others on the live posts of the user ?1, and answers to the user's own comments.
constexpr const char* kCommentsToUser =
    " FROM comments c JOIN statuses s ON s.id = c.status_id WHERE s.deleted = 0 AND c.user_id != ?1"
    " AND (s.user_id = ?1 OR c.reply_comment_id IN (SELECT id FROM comments WHERE user_id = ?1))";

// Posts (alias s) that mention the user ?1.
constexpr const char* kMentionsOfUser = "s.id IN (SELECT status_id FROM mentions WHERE user_id = ?1)";

} // namespace

Store::Store(const QString& path) : m_db(path) { createSchema(); }

void Store::createSchema()
{
    // IF NOT EXISTS lets an existing database pass through untouched. It also means that a column
    // added to a table here does not appear in a file made earlier; that would need an ALTER TABLE
    // of its own.
    m_db.exec(R"SQL(
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT);
CREATE TABLE IF NOT EXISTS users(
  id INTEGER PRIMARY KEY, login TEXT UNIQUE, password_hash TEXT,
  screen_name TEXT NOT NULL UNIQUE, location TEXT, description TEXT, url TEXT, gender TEXT,
  verified INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS tokens(
  token TEXT PRIMARY KEY, secret TEXT NOT NULL, user_id INTEGER NOT NULL REFERENCES users(id),
  created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS statuses(
  id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL REFERENCES users(id), created_at INTEGER NOT NULL,
  text TEXT NOT NULL, source_name TEXT, source_url TEXT, retweeted_id INTEGER,
  in_reply_to_status_id INTEGER, picture_id TEXT, latitude REAL, longitude REAL,
  deleted INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS statuses_by_user ON statuses(user_id, id);
CREATE INDEX IF NOT EXISTS statuses_by_quote ON statuses(retweeted_id);
CREATE TABLE IF NOT EXISTS mentions(
  user_id INTEGER NOT NULL, status_id INTEGER NOT NULL, PRIMARY KEY(user_id, status_id));
CREATE TABLE IF NOT EXISTS comments(
  id INTEGER PRIMARY KEY, status_id INTEGER NOT NULL REFERENCES statuses(id),
  user_id INTEGER NOT NULL REFERENCES users(id), created_at INTEGER NOT NULL, text TEXT NOT NULL,
  source_name TEXT, source_url TEXT, reply_comment_id INTEGER);
CREATE INDEX IF NOT EXISTS comments_by_status ON comments(status_id, id);
CREATE TABLE IF NOT EXISTS favorites(
  user_id INTEGER NOT NULL, status_id INTEGER NOT NULL, created_at INTEGER NOT NULL,
  PRIMARY KEY(user_id, status_id));
CREATE TABLE IF NOT EXISTS follows(
  follower_id INTEGER NOT NULL, followee_id INTEGER NOT NULL, created_at INTEGER NOT NULL,
  PRIMARY KEY(follower_id, followee_id));
CREATE INDEX IF NOT EXISTS follows_by_followee ON follows(followee_id);
CREATE TABLE IF NOT EXISTS groups(
  id INTEGER PRIMARY KEY, owner_id INTEGER NOT NULL REFERENCES users(id), name TEXT NOT NULL,
  description TEXT, created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS group_members(
  group_id INTEGER NOT NULL REFERENCES groups(id), user_id INTEGER NOT NULL REFERENCES users(id),
  added_at INTEGER NOT NULL, PRIMARY KEY(group_id, user_id));
CREATE TABLE IF NOT EXISTS direct_messages(
  id INTEGER PRIMARY KEY, sender_id INTEGER NOT NULL, recipient_id INTEGER NOT NULL,
  text TEXT NOT NULL, created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS unread_marks(
  user_id INTEGER NOT NULL, kind INTEGER NOT NULL, mark INTEGER NOT NULL, PRIMARY KEY(user_id, kind));
CREATE TABLE IF NOT EXISTS pictures(
  id TEXT PRIMARY KEY, large BLOB NOT NULL, middle BLOB NOT NULL, thumbnail BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS channels(
  id INTEGER PRIMARY KEY, title TEXT NOT NULL, user_id INTEGER NOT NULL REFERENCES users(id),
  token TEXT NOT NULL REFERENCES tokens(token), thumbnail BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS avatars(user_id INTEGER PRIMARY KEY, large BLOB NOT NULL, small BLOB NOT NULL);
)SQL");
}

qint64 Store::now() const { return QDateTime::currentSecsSinceEpoch(); }

// The presence of the row is what counts; its value, the time of seeding, is not read.
bool Store::isSeeded()
{
    auto st = m_db.prepare("SELECT value FROM meta WHERE key = 'seeded'");
    return st.next();
}

void Store::markSeeded(const QString& baseUrl)
{
    // Both rows go in with one statement, so the store is never marked as seeded without its
    // address.
    m_db.prepare("INSERT OR REPLACE INTO meta(key, value) VALUES('seeded', ?), ('base_url', ?)")
        .bindAll({QString::number(now()), baseUrl})
        .run();
    m_seedBaseUrl = baseUrl;
}

// Reads the address once and keeps it. A store without the row caches an empty string, which stops
// further queries as well; markSeeded() overwrites the cached value.
QString Store::seedBaseUrl()
{
    if (!m_seedBaseUrl) {
        auto st = m_db.prepare("SELECT value FROM meta WHERE key = 'base_url'");
        m_seedBaseUrl = st.next() ? st.text(0) : QString();
    }
    return *m_seedBaseUrl;
}

// Returns an id above the largest in use: with 3600000000000000 as base and an empty table, one
// from 3600000000000001 to 3600000000000997. Growing ids matter, since the timelines sort by id
// and the unread marks compare with it. `table` is pasted into the SQL, so pass only literals.
qint64 Store::nextId(const char* table, qint64 base)
{
    const QByteArray sql = QByteArray("SELECT MAX(id) FROM ") + table;
    const qint64 last = m_db.scalar(sql.constData(), {}, base);
    // Ids grow in uneven steps, as the service's do.
    return std::max(last, base) + 1 + QRandomGenerator::global()->bounded(997);
}

// ---- accounts -------------------------------------------------------------------------------

void Store::addUser(const NewUser& user)
{
    const User& p = user.profile;
    m_db.prepare("INSERT INTO users(id, login, password_hash, screen_name, location, description, url, "
                 "gender, verified, created_at) VALUES(?,?,?,?,?,?,?,?,?,?)")
        .bindAll({user.id, nullable(user.login.trimmed().toLower()),
                  user.login.isEmpty() ? QVariant() : QVariant(hashPassword(user.password)), p.screenName, p.location,
                  p.description, p.url, p.gender, p.verified ? 1 : 0, p.createdAt ? p.createdAt : now()})
        .run();
}

std::optional<User> Store::user(qint64 id)
{
    auto st = m_db.prepare((QByteArray("SELECT ") + kUserColumns + " FROM users u WHERE u.id = ?").constData());
    st.bindAll({id});
    return firstOf(readAll(st, userRow));
}

std::optional<User> Store::userByScreenName(const QString& screenName)
{
    auto st =
        m_db.prepare((QByteArray("SELECT ") + kUserColumns + " FROM users u WHERE u.screen_name = ?").constData());
    st.bindAll({screenName});
    return firstOf(readAll(st, userRow));
}

std::optional<qint64> Store::checkPassword(const QString& login, const QString& password)
{
    // The login goes through the same trimming and lowering as in addUser(), so " Anna " finds
    // "anna". The password is taken as typed.
    auto st = m_db.prepare("SELECT id, password_hash FROM users WHERE login = ? AND password_hash IS NOT NULL");
    st.bindAll({login.trimmed().toLower()});
    if (!st.next()) {
        // Spend the same effort for an unknown login as for a wrong password.
        verifyPassword(password, QString());
        return std::nullopt;
    }
    const qint64 id = st.integer(0);
    if (!verifyPassword(password, st.text(1)))
        return std::nullopt;
    return id;
}

qint64 Store::statusesCount(qint64 userId)
{
    return m_db.scalar("SELECT COUNT(*) FROM statuses WHERE user_id = ? AND deleted = 0", {userId});
}

qint64 Store::friendsCount(qint64 userId)
{
    return m_db.scalar("SELECT COUNT(*) FROM follows WHERE follower_id = ?", {userId});
}

qint64 Store::followersCount(qint64 userId)
{
    return m_db.scalar("SELECT COUNT(*) FROM follows WHERE followee_id = ?", {userId});
}

// Joins the posts so that a favourite whose post was deleted is not counted, in keeping with what
// favorites() lists.
qint64 Store::favouritesCount(qint64 userId)
{
    return m_db.scalar("SELECT COUNT(*) FROM favorites f JOIN statuses s ON s.id = f.status_id "
                       // clang-format off
                      "WHERE f.user_id = ? AND s.deleted = 0",
                      {userId});
    // clang-format on
}

std::optional<Status> Store::latestStatus(qint64 userId) { return firstOf(userTimeline(userId, Paging{0, 0, 1, 1})); }

// ---- tokens ---------------------------------------------------------------------------------

TokenPair Store::issueToken(qint64 userId)
{
    // Earlier tokens of the account stay in the table, so a new login does not end the sessions of
    // other clients.
    TokenPair pair{randomHex(16), randomHex(16)};
    addToken(pair, userId);
    return pair;
}

// The token is the primary key, so adding one that exists is an error, not an update. A channel's
// token has to be added here before addChannel() refers to it.
void Store::addToken(const TokenPair& pair, qint64 userId)
{
    m_db.prepare("INSERT INTO tokens(token, secret, user_id, created_at) VALUES(?,?,?,?)")
        .bindAll({pair.token, pair.secret, userId, now()})
        .run();
}

// The router's verifier calls this for the token in a request. No value means an unknown token,
// which is different from an empty secret.
std::optional<QString> Store::tokenSecret(const QString& token)
{
    auto st = m_db.prepare("SELECT secret FROM tokens WHERE token = ?");
    st.bindAll({token});
    return st.next() ? std::optional<QString>(st.text(0)) : std::nullopt;
}

std::optional<qint64> Store::tokenUser(const QString& token)
{
    auto st = m_db.prepare("SELECT user_id FROM tokens WHERE token = ?");
    st.bindAll({token});
    return st.next() ? std::optional<qint64>(st.integer(0)) : std::nullopt;
}

// ---- posts ----------------------------------------------------------------------------------

qint64 Store::addStatus(const Status& s)
{
    const qint64 id = s.id ? s.id : nextId("statuses", kFirstStatusId);
    m_db.prepare("INSERT INTO statuses(id, user_id, created_at, text, source_name, source_url, "
                 "retweeted_id, in_reply_to_status_id, picture_id, latitude, longitude) "
                 "VALUES(?,?,?,?,?,?,?,?,?,?,?)")
        .bindAll({id, s.userId, s.createdAt ? s.createdAt : now(), s.text, s.sourceName, s.sourceUrl,
                  nullable(s.retweetedId), nullable(s.inReplyToStatusId), nullable(s.pictureId),
                  s.latitude ? QVariant(*s.latitude) : QVariant(), s.longitude ? QVariant(*s.longitude) : QVariant()})
        .run();
    for (const QString& name : mentionedNames(s.text)) {
        m_db.prepare("INSERT OR IGNORE INTO mentions(user_id, status_id) "
                     "SELECT id, ? FROM users WHERE screen_name = ? AND id != ?")
            .bindAll({id, name, s.userId})
            .run();
    }
    return id;
}

std::optional<Status> Store::status(qint64 id, bool includeDeleted)
{
    // The first condition parameter switches the filter off: bound as 1 it makes the bracket true
    // for every row, bound as 0 it leaves the test on the flag.
    auto st = m_db.prepare(
        (QByteArray("SELECT ") + kStatusColumns + " FROM statuses s WHERE s.id = ? AND (? OR s.deleted = 0)")
            .constData());
    st.bindAll({id, includeDeleted ? 1 : 0});
    return firstOf(readAll(st, statusRow));
}

void Store::deleteStatus(qint64 id)
{
    // Only sets the flag. The post's comments, favourites and mentions keep their rows, and
    // status() with includeDeleted still finds it, for example as the target of a repost.
    m_db.prepare("UPDATE statuses SET deleted = 1 WHERE id = ?").bindAll({id}).run();
}

namespace {

// The paging clause shared by the timelines; parameters ?90.. are bound by bindPaging.
constexpr const char* kPagedById =
    " AND (?90 = 0 OR s.id > ?90) AND (?91 = 0 OR s.id <= ?91) ORDER BY s.id DESC LIMIT ?92 OFFSET ?93";

// sinceId is exclusive and maxId inclusive, and 0 turns either off: since 100 and max 200 give ids
// 101 to 200. The numbers start at 90 to stay clear of the ?1 and ?2 that the conditions use for
// themselves.
void bindPaging(Statement& st, const Paging& p)
{
    st.bind(90, p.sinceId).bind(91, p.maxId).bind(92, p.count).bind(93, offsetOf(p.page, p.count));
}

} // namespace

QList<Status> Store::pagedStatuses(const char* condition, std::initializer_list<QVariant> values, const Paging& paging)
{
    auto st = m_db.prepare(
        (QByteArray("SELECT ") + kStatusColumns + " FROM statuses s WHERE s.deleted = 0 AND " + condition + kPagedById)
            .constData());
    st.bindAll(values);
    bindPaging(st, paging);
    return readAll(st, statusRow);
}

QList<Status> Store::homeTimeline(qint64 userId, const Paging& paging)
{
    // The user's own posts belong to the home timeline too. The IN test yields each post once,
    // however the follows lie.
    return pagedStatuses("(s.user_id = ?1 OR s.user_id IN (SELECT followee_id FROM follows WHERE follower_id = ?1))",
                         {userId}, paging);
}

QList<Status> Store::mentions(qint64 userId, const Paging& paging)
{
    return pagedStatuses(kMentionsOfUser, {userId}, paging);
}

QList<Status> Store::userTimeline(qint64 userId, const Paging& paging)
{
    return pagedStatuses("s.user_id = ?1", {userId}, paging);
}

QList<Status> Store::groupTimeline(qint64 groupId, const Paging& paging, GroupFeature feature)
{
    // The feature is compared by its number: 1 keeps posts that are not reposts, 2 keeps posts
    // with a picture of their own, and any other value passes both tests. Renumbering GroupFeature
    // would change the filter without a compile error.
    return pagedStatuses("s.user_id IN (SELECT user_id FROM group_members WHERE group_id = ?1)"
                         " AND (?2 != 1 OR s.retweeted_id IS NULL) AND (?2 != 2 OR s.picture_id IS NOT NULL)",
                         {groupId, int(feature)}, paging);
}

QList<Status> Store::favorites(qint64 userId, int page, int count)
{
    auto st = m_db.prepare((QByteArray("SELECT ") + kStatusColumns +
                            " FROM favorites f JOIN statuses s ON s.id = f.status_id "
                            "WHERE f.user_id = ? AND s.deleted = 0 "
                            "ORDER BY f.created_at DESC, s.id DESC LIMIT ? OFFSET ?")
                               .constData());
    st.bindAll({userId, count, offsetOf(page, count)});
    return readAll(st, statusRow);
}

QList<Status> Store::search(const QString& query, int page, int count)
{
    auto st = m_db.prepare((QByteArray("SELECT ") + kStatusColumns +
                            " FROM statuses s WHERE s.deleted = 0 AND instr(s.text, ?) > 0 "
                            "ORDER BY s.id DESC LIMIT ? OFFSET ?")
                               .constData());
    st.bindAll({query, count, offsetOf(page, count)});
    return readAll(st, statusRow);
}

qint64 Store::repostCount(qint64 statusId)
{
    // Counts the posts that point straight at this one through retweeted_id; a repost that points
    // elsewhere does not count.
    return m_db.scalar("SELECT COUNT(*) FROM statuses WHERE retweeted_id = ? AND deleted = 0", {statusId});
}

qint64 Store::commentCount(qint64 statusId)
{
    return m_db.scalar("SELECT COUNT(*) FROM comments WHERE status_id = ?", {statusId});
}

// ---- comments -------------------------------------------------------------------------------

qint64 Store::addComment(const Comment& c)
{
    const qint64 id = c.id ? c.id : nextId("comments", kFirstCommentId);
    m_db.prepare("INSERT INTO comments(id, status_id, user_id, created_at, text, source_name, source_url, "
                 "reply_comment_id) VALUES(?,?,?,?,?,?,?,?)")
        .bindAll({id, c.statusId, c.userId, c.createdAt ? c.createdAt : now(), c.text, c.sourceName, c.sourceUrl,
                  nullable(c.replyCommentId)})
        .run();
    return id;
}

std::optional<Comment> Store::comment(qint64 id)
{
    auto st = m_db.prepare((QByteArray("SELECT ") + kCommentColumns + " FROM comments c WHERE c.id = ?").constData());
    st.bindAll({id});
    return firstOf(readAll(st, commentRow));
}

QList<Comment> Store::comments(qint64 statusId, int page, int count)
{
    auto st = m_db.prepare((QByteArray("SELECT ") + kCommentColumns +
                            " FROM comments c WHERE c.status_id = ? ORDER BY c.id DESC LIMIT ? OFFSET ?")
                               .constData());
    st.bindAll({statusId, count, offsetOf(page, count)});
    return readAll(st, commentRow);
}

QList<Comment> Store::commentsToMe(qint64 userId, const Paging& paging)
{
    auto st = m_db.prepare(
        (QByteArray("SELECT ") + kCommentColumns + kCommentsToUser +
         " AND (?90 = 0 OR c.id > ?90) AND (?91 = 0 OR c.id <= ?91) ORDER BY c.id DESC LIMIT ?92 OFFSET ?93")
            .constData());
    st.bind(1, userId);
    bindPaging(st, paging);
    return readAll(st, commentRow);
}

// ---- favourites -----------------------------------------------------------------------------

bool Store::addFavorite(qint64 userId, qint64 statusId)
{
    // A second marking is ignored and keeps the first time, so the post does not move up in
    // favorites(). changes() is then 0 and the result false; it must be read before another
    // statement runs.
    m_db.prepare("INSERT OR IGNORE INTO favorites(user_id, status_id, created_at) VALUES(?,?,?)")
        .bindAll({userId, statusId, now()})
        .run();
    return m_db.changes() > 0;
}

bool Store::removeFavorite(qint64 userId, qint64 statusId)
{
    m_db.prepare("DELETE FROM favorites WHERE user_id = ? AND status_id = ?").bindAll({userId, statusId}).run();
    return m_db.changes() > 0;
}

bool Store::isFavorite(qint64 userId, qint64 statusId)
{
    return m_db.scalar("SELECT COUNT(*) FROM favorites WHERE user_id = ? AND status_id = ?", {userId, statusId}) > 0;
}

// ---- follows --------------------------------------------------------------------------------

bool Store::follow(qint64 followerId, qint64 followeeId, qint64 at)
{
    // Following twice keeps the first time and returns false. That time orders the friends and
    // followers lists and decides whether the follower counts as unread.
    m_db.prepare("INSERT OR IGNORE INTO follows(follower_id, followee_id, created_at) VALUES(?,?,?)")
        .bindAll({followerId, followeeId, at ? at : now()})
        .run();
    return m_db.changes() > 0;
}

bool Store::unfollow(qint64 followerId, qint64 followeeId)
{
    m_db.prepare("DELETE FROM follows WHERE follower_id = ? AND followee_id = ?")
        .bindAll({followerId, followeeId})
        .run();
    if (m_db.changes() == 0)
        return false;
    // Someone no longer followed leaves the follower's groups too.
    m_db.prepare("DELETE FROM group_members WHERE user_id = ? AND group_id IN "
                 "(SELECT id FROM groups WHERE owner_id = ?)")
        .bindAll({followeeId, followerId})
        .run();
    return true;
}

bool Store::isFollowing(qint64 followerId, qint64 followeeId)
{
    return m_db.scalar("SELECT COUNT(*) FROM follows WHERE follower_id = ? AND followee_id = ?",
                       // clang-format off
                      {followerId, followeeId})
        > 0;
    // clang-format on
}

// Every clause passed in must alias users as u and take its parameters in the order id, limit,
// offset. Note that count is bound before offset, the reverse of the arguments.
QList<User> Store::usersPage(const char* fromClause, qint64 id, int offset, int count)
{
    auto st = m_db.prepare((QByteArray("SELECT ") + kUserColumns + fromClause).constData());
    st.bindAll({id, count, offset});
    return readAll(st, userRow);
}

QList<User> Store::friends(qint64 userId, int offset, int count)
{
    // Joins the followed side; followers() is the same query with the two columns exchanged. The
    // newest follow comes first, and u.id after it keeps pages from overlapping when several
    // follows share a second.
    return usersPage(" FROM follows f JOIN users u ON u.id = f.followee_id WHERE f.follower_id = ? "
                     "ORDER BY f.created_at DESC, u.id LIMIT ? OFFSET ?",
                     userId, offset, count);
}

QList<User> Store::followers(qint64 userId, int offset, int count)
{
    return usersPage(" FROM follows f JOIN users u ON u.id = f.follower_id WHERE f.followee_id = ? "
                     "ORDER BY f.created_at DESC, u.id LIMIT ? OFFSET ?",
                     userId, offset, count);
}

// ---- follow groups --------------------------------------------------------------------------

qint64 Store::addGroup(const Group& g)
{
    // A NULL in an INTEGER PRIMARY KEY makes SQLite assign the id; lastInsertId() returns that
    // one, or the given id when there was one.
    m_db.prepare("INSERT INTO groups(id, owner_id, name, description, created_at) VALUES(?,?,?,?,?)")
        .bindAll({nullable(g.id), g.ownerId, g.name, g.description, g.createdAt ? g.createdAt : now()})
        .run();
    return m_db.lastInsertId();
}

void Store::addGroupMember(qint64 groupId, qint64 userId)
{
    // Adding a member twice changes nothing. Whether the owner follows the user is not checked at
    // this point, although unfollow() does remove the member.
    m_db.prepare("INSERT OR IGNORE INTO group_members(group_id, user_id, added_at) VALUES(?,?,?)")
        .bindAll({groupId, userId, now()})
        .run();
}

std::optional<Group> Store::group(qint64 id)
{
    auto st = m_db.prepare((QByteArray(kGroupSelect) + "WHERE id = ?").constData());
    st.bindAll({id});
    return firstOf(readAll(st, groupRow));
}

QList<Group> Store::groups(qint64 ownerId, int offset, int count)
{
    auto st = m_db.prepare((QByteArray(kGroupSelect) + "WHERE owner_id = ? ORDER BY id LIMIT ? OFFSET ?").constData());
    st.bindAll({ownerId, count, offset});
    return readAll(st, groupRow);
}

qint64 Store::groupsCount(qint64 ownerId)
{
    return m_db.scalar("SELECT COUNT(*) FROM groups WHERE owner_id = ?", {ownerId});
}

qint64 Store::groupMembersCount(qint64 groupId)
{
    return m_db.scalar("SELECT COUNT(*) FROM group_members WHERE group_id = ?", {groupId});
}

QList<User> Store::groupMembers(qint64 groupId, int offset, int count)
{
    return usersPage(" FROM group_members m JOIN users u ON u.id = m.user_id WHERE m.group_id = ? "
                     "ORDER BY m.added_at DESC, u.id LIMIT ? OFFSET ?",
                     groupId, offset, count);
}

// ---- direct messages ------------------------------------------------------------------------

void Store::addDirectMessage(qint64 senderId, qint64 recipientId, const QString& text, qint64 at)
{
    // SQLite assigns the id, so ids follow the order of insertion and not `at`. correspondents()
    // sorts by id, so sample messages should be added oldest first.
    m_db.prepare("INSERT INTO direct_messages(sender_id, recipient_id, text, created_at) VALUES(?,?,?,?)")
        .bindAll({senderId, recipientId, text, at ? at : now()})
        .run();
}

QList<User> Store::correspondents(qint64 userId, int offset, int count)
{
    // The CASE picks the other party of each message and GROUP BY folds a conversation into one
    // row with its newest id. For user 5, messages 10 (5 to 7), 11 (8 to 5) and 12 (7 to 5) give 7
    // with 12 and 8 with 11, so 7 is listed first. ?1 to ?3 match the order usersPage() binds.
    return usersPage(" FROM (SELECT CASE WHEN sender_id = ?1 THEN recipient_id ELSE sender_id END AS other, "
                     "MAX(id) AS latest FROM direct_messages WHERE sender_id = ?1 OR recipient_id = ?1 "
                     "GROUP BY other) d JOIN users u ON u.id = d.other ORDER BY d.latest DESC LIMIT ?2 OFFSET ?3",
                     userId, offset, count);
}

// ---- unread counters ------------------------------------------------------------------------

UnreadCounts Store::unread(qint64 userId)
{
    auto mark = [&](UnreadKind kind) {
        return m_db.scalar("SELECT mark FROM unread_marks WHERE user_id = ? AND kind = ?", {userId, int(kind)});
    };
    UnreadCounts counts;
    counts.comments = m_db.scalar((QByteArray("SELECT COUNT(*)") + kCommentsToUser + " AND c.id > ?2").constData(),
                                  {userId, mark(UnreadKind::Comments)});
    counts.mentions = m_db.scalar(
        (QByteArray("SELECT COUNT(*) FROM statuses s WHERE s.deleted = 0 AND ") + kMentionsOfUser + " AND s.id > ?2")
            .constData(),
        {userId, mark(UnreadKind::Mentions)});
    counts.directMessages = m_db.scalar("SELECT COUNT(*) FROM direct_messages WHERE recipient_id = ? AND id > ?",
                                        {userId, mark(UnreadKind::DirectMessages)});
    counts.followers = m_db.scalar("SELECT COUNT(*) FROM follows WHERE followee_id = ? AND created_at > ?",
                                   {userId, mark(UnreadKind::Followers)});
    return counts;
}

void Store::resetUnread(qint64 userId, UnreadKind kind)
{
    // The largest id of the whole table serves as the mark, not the largest one meant for this
    // user: ids grow across all users, so everything present lies at or below it and what arrives
    // later lies above.
    qint64 mark = 0;
    switch (kind) {
    case UnreadKind::Comments: mark = m_db.scalar("SELECT MAX(id) FROM comments", {}); break;
    case UnreadKind::Mentions: mark = m_db.scalar("SELECT MAX(id) FROM statuses", {}); break;
    case UnreadKind::DirectMessages: mark = m_db.scalar("SELECT MAX(id) FROM direct_messages", {}); break;
    case UnreadKind::Followers: mark = now(); break;
    }
    setUnreadMark(userId, kind, mark);
}

// Keeps one row per user and kind, replacing the old mark. A lower mark makes older items count as
// unread again. The unit depends on the kind: seconds for followers, ids for the rest.
void Store::setUnreadMark(qint64 userId, UnreadKind kind, qint64 mark)
{
    m_db.prepare("INSERT OR REPLACE INTO unread_marks(user_id, kind, mark) VALUES(?,?,?)")
        .bindAll({userId, int(kind), mark})
        .run();
}

// ---- pictures -------------------------------------------------------------------------------

QString Store::addPicture(const QByteArray& large, const QByteArray& middle, const QByteArray& thumbnail)
{
    const QString id = randomHex(12);
    m_db.prepare("INSERT INTO pictures(id, large, middle, thumbnail) VALUES(?,?,?,?)")
        .bindAll({id, large, middle, thumbnail})
        .run();
    return id;
}

QByteArray Store::picture(const QString& id, PictureSize size)
{
    // A column name cannot be bound as a parameter, so one of three fixed statements is chosen. An
    // unknown id gives an empty array, which the router answers with a 404.
    const char* sql = size == PictureSize::Large    ? "SELECT large FROM pictures WHERE id = ?"
                      : size == PictureSize::Middle ? "SELECT middle FROM pictures WHERE id = ?"
                                                    : "SELECT thumbnail FROM pictures WHERE id = ?";
    auto st = m_db.prepare(sql);
    st.bindAll({id});
    return st.next() ? st.blob(0) : QByteArray();
}

void Store::setAvatar(qint64 userId, const QByteArray& large, const QByteArray& small)
{
    // Replaces both sizes together, so the large and the small picture always come from the same
    // call.
    m_db.prepare("INSERT OR REPLACE INTO avatars(user_id, large, small) VALUES(?,?,?)")
        .bindAll({userId, large, small})
        .run();
}

QByteArray Store::avatar(qint64 userId, bool large)
{
    auto st = m_db.prepare(large ? "SELECT large FROM avatars WHERE user_id = ?"
                                 : "SELECT small FROM avatars WHERE user_id = ?");
    st.bindAll({userId});
    return st.next() ? st.blob(0) : QByteArray();
}

// ---- channels -------------------------------------------------------------------------------

void Store::addChannel(const QString& title, qint64 userId, const TokenPair& token, const QByteArray& thumbnail)
{
    // Only the token itself is stored with the channel. Its secret stays in the tokens table and
    // is reached through tokenSecret().
    m_db.prepare("INSERT INTO channels(title, user_id, token, thumbnail) VALUES(?,?,?,?)")
        .bindAll({title, userId, token.token, thumbnail})
        .run();
}

QList<Channel> Store::channels()
{
    auto st = m_db.prepare("SELECT id, title, user_id, token FROM channels ORDER BY id");
    return readAll(st, [](const Statement& row) {
        return Channel{row.integer(0), row.text(1), row.integer(2), row.text(3)};
    });
}

bool Store::isChannelToken(const QString& token)
{
    // The test is on the token, not on the account: the same user's token from a normal login is
    // not in this table and may still write.
    auto st = m_db.prepare("SELECT 1 FROM channels WHERE token = ?");
    st.bindAll({token});
    return st.next();
}

QByteArray Store::channelThumbnail(qint64 channelId)
{
    // As with picture() and avatar(), an unknown id gives an empty array instead of an error.
    auto st = m_db.prepare("SELECT thumbnail FROM channels WHERE id = ?");
    st.bindAll({channelId});
    return st.next() ? st.blob(0) : QByteArray();
}

} // namespace service

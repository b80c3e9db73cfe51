#pragma once
// Client of the microblog service's API: builds each request, signs it with OAuth 1.0 (the
// application's consumer and the account's access token), sends it and hands the parsed reply
// to the delegate. Every operation returns the new connection's identifier at once, or a null
// QString when it sent nothing; everything but connectionStarted arrives in a later turn of the
// event loop.
#include "QXTwitterEngineDelegate.h"
#include "QXTwitterHTTPURLConnection.h"
#include "QXTwitterParserDelegate.h"
#include "QXTwitterRequestType.h"
#include "QXTwitterResponseType.h"

#include <net/OAuth.h>
#include <net/UrlConnection.h>

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QXTwitterEngine : public QXTwitterParserDelegate, private kit::UrlConnectionDelegate {
public:
    using Parameters = QMap<QString, QString>;

    // The access token pair is copied now (the application passes its current pair, empty when
    // nobody is logged in); the engine signs every request, with an empty token if need be.
    QXTwitterEngine(QXTwitterEngineDelegate* delegate, const QString& accessTokenKey, const QString& accessTokenSecret);
    static std::unique_ptr<QXTwitterEngine> twitterEngineWithDelegate(QXTwitterEngineDelegate* delegate,
                                                                      const QString& accessTokenKey,
                                                                      const QString& accessTokenSecret);
    // Forgets the delegate, then cancels whatever still runs, without callbacks.
    ~QXTwitterEngine() override;
    QXTwitterEngine(const QXTwitterEngine&) = delete;
    QXTwitterEngine& operator=(const QXTwitterEngine&) = delete;

    // The current account's user id (decimal text), read when a request needs it in its path.
    // The application installs it once; without it those requests send nothing.
    static void setCurrentUserIdProvider(std::function<QString()> provider);

    // --- connections -----------------------------------------------------------------------
    void closeAllConnections();
    void closeConnection(const QString& identifier);
    unsigned numberOfConnections() const { return unsigned(_connections.size()); }
    QStringList connectionIdentifiers() const;
    // The running request of `identifier` (its address and its two types), or null.
    std::shared_ptr<const QXTwitterHTTPURLConnection> connectionWithIdentifier(const QString& identifier) const;
    // Whether the service refused the running request `identifier` (HTTP 400 or more). A refused
    // read is handed on as a reply without records; a list that pages must not take it for its end.
    bool isRefused(const QString& identifier) const;
    // Whether the complete reply of the running request `identifier` is a failed read: refused, or
    // a body that is no XML document (garbage). Such a reply is handed on without records too.
    bool isFailedRead(const QString& identifier) const;

    // --- settings ----------------------------------------------------------------------------
    QXTwitterEngineDelegate* delegate() const { return _delegate; }
    QString clientName() const { return _clientName; }
    QString clientVersion() const { return _clientVersion; }
    QString clientURL() const { return _clientURL; }
    QString clientSourceToken() const { return _clientSourceToken; }
    void setClientName(const QString& name, const QString& version, const QString& URL, const QString& token);
    QString APIDomain() const { return _APIDomain; }
    void setAPIDomain(const QString& domain);
    bool usesSecureConnection() const { return _secureConnection; }
    void setUsesSecureConnection(bool secure) { _secureConnection = secure; }
    bool clearsCookies() const { return _clearsCookies; }
    void setClearsCookies(bool clears) { _clearsCookies = clears; }
    static QString version();
    void setConsumerKey(const QString& key, const QString& secret);
    QString consumerKey() const { return _consumerKey; }
    QString consumerSecret() const { return _consumerSecret; }
    // Requests built afterwards are signed with `token`; running ones keep their signature.
    void setAccessToken(const std::optional<kit::OAuthToken>& token) { _accessToken = token; }
    std::optional<kit::OAuthToken> accessToken() const { return _accessToken; }
    QString username() const { return _username; }
    QString password() const { return _password; }
    void setUsername(const QString& username);
    void setUsername(const QString& username, const QString& password);
    // Seconds without progress before a request fails (25 by default).
    double timeoutInterval() const { return m_timeoutInterval; }
    void setTimeoutInterval(double seconds) { m_timeoutInterval = seconds; }

    // --- operations the screens use ----------------------------------------------------------
    QString getHomeTimelineSinceID(quint64 sinceID, quint64 maxID, int page, int count);
    QString getHomeTimelineSinceID(quint64 sinceID, int page, int count);
    QString getMentionsSinceID(quint64 sinceID, quint64 maxID, int page, int count);
    QString getCommentsToMeSinceID(quint64 sinceID, quint64 maxID, int page, int count);
    QString getUserTimelineFor(const QString& userID, quint64 sinceID, quint64 maxID, int page, int count);
    QString getUserTimelineFor(const QString& userID, quint64 sinceID, int page, int count);
    QString getFavoriteUpdatesFor(const QString& userID, int page);
    QString getListStatusesWithListId(quint64 listID, const QString& userID, quint64 sinceID, quint64 maxID,
                                      int perPage, int page, int baseApp, int feature);
    QString getCommentsOf(quint64 statusID, int page, int count);
    // `ids`: one status id, or ids each followed by a comma.
    QString getRtNumberAndCommentNumber(const QString& ids);
    QString getUnread();
    QString resetUnread(int type);
    QString sendUpdate(const QString& text, quint64 inReplyTo, double latitude, double longitude);
    QString sendUpdate(const QString& text);
    QString sendRetweet(quint64 statusID, const QString& reason, int alsoComment);
    QString sendComment(quint64 statusID, const QString& comment, quint64 toComment, int alsoRepost);
    QString uploadFile(const QByteArray& picture, const QString& title);
    QString markUpdate(quint64 statusID, bool favorite);
    QString deleteWeibo(quint64 statusID);
    QString getRecentlyUpdatedFriendsFor(const QString& userID, int cursor);
    QString getRecentlyUpdatedFollowersFor(const QString& userID, int cursor);
    QString getUserListsWithCursor(int cursor, int listType);
    QString getListUsersWithListId(quint64 listID, int cursor);
    QString getDirectMessagesUserListWithCursor(int cursor, int count);
    QString checkUserCredentials();
    QString getUserInformationForUserName(const QString& screenName);
    QString showFriendshipWithUser(quint64 userID);
    QString addUserToFriend(const QString& userID);
    QString addUserToFriend(quint64 userID);
    QString cancelFollowUser(const QString& userID);
    QString cancelFollowUser(quint64 userID);
    QString searchStatuses(const QString& query, int page, int count);
    QString searchStatues(const QString& query, int filterOri, int filterPic, quint64 fuid, int province, int city,
                          quint64 starttime, quint64 endtime, int page, int count);
    QString getXAuthAccessTokenForUsername(const QString& username, const QString& password);

    // --- operations of the API that no screen calls ------------------------------------------
    QString getPublicTimeline();
    QString getFollowedTimelineSinceID(quint64 sinceID, quint64 maxID, int page, int count);
    QString getFollowedTimelineSinceID(quint64 sinceID, int page, int count);
    QString getRepliesSinceID(quint64 sinceID, quint64 maxID, int page, int count);
    QString getRepliesSinceID(quint64 sinceID, int page, int count);
    QString getRepliesStartingAtPage(int page);
    QString getUpdate(quint64 statusID);
    QString sendUpdate(const QString& text, quint64 inReplyTo);
    QString sendUpdate(const QString& text, double latitude, double longitude);
    QString deleteUpdate(quint64 statusID);
    QString getFeaturedUsers();
    QString getFollowersIncludingCurrentStatus(bool includeCurrentStatus);
    QString getUserInformationFor(const QString& userID);
    QString getUserInformationForId(const QString& userID);
    QString getUserInformationForEmail(const QString& email);
    // `userIDs`: ids separated by commas.
    QString getBulkUserInformationFor(const QString& userIDs);
    QString getDirectMessagesSinceID(quint64 sinceID, quint64 maxID, int page, int count);
    QString getDirectMessagesSinceID(quint64 sinceID, int page);
    QString getSentDirectMessagesSinceID(quint64 sinceID, quint64 maxID, int page, int count);
    QString getSentDirectMessagesSinceID(quint64 sinceID, int page);
    QString sendDirectMessage(const QString& text, const QString& user);
    QString deleteDirectMessage(quint64 messageID);
    QString getListsForUser(const QString& userID);
    QString createListForUser(const QString& userID, const QString& name, const QVariantMap& options);
    QString updateListForUser(const QString& userID, quint64 listID, const QVariantMap& options);
    QString getListForUser(const QString& userID, quint64 listID);
    QString enableUpdatesFor(const QString& userID);
    QString disableUpdatesFor(const QString& userID);
    QString isUser(const QString& userA, const QString& userB);
    QString endUserSession();
    QString setLocation(const QString& location);
    QString setNotificationsDeliveryMethod(const QString& method);
    QString getRateLimitStatus();
    QString enableNotificationsFor(const QString& userID);
    QString disableNotificationsFor(const QString& userID);
    QString block(const QString& userID);
    QString unblock(const QString& userID);
    QString testService();
    QString getDowntimeSchedule();
    QString getFriendIDsFor(const QString& userID, qint64 cursor);
    QString getFollowerIDsFor(const QString& userID, qint64 cursor);
    QString getImageAtURL(const QString& address);
    QString setProfileImageWithImageAtPath(const QString& path);
    QString setProfileBackgroundImageWithImageAtPath(const QString& path, const QString& title);

    // --- request building (public for the operations' tests) ---------------------------------
    QString _sendRequestWithMethod(const QString& method, const QString& path, const Parameters& parameters,
                                   const QString& body, int requestType, int responseType);
    QString _sendDataRequestWithMethod(const QString& method, const QString& path, const Parameters& parameters,
                                       const QByteArray& imgData, const QString& body, int requestType,
                                       int responseType);
    std::unique_ptr<kit::UrlRequest> _baseRequestWithMethod(const QString& method, const QString& path, int requestType,
                                                            const Parameters& parameters);
    static QString _queryStringWithBase(const QString& base, const Parameters& parameters, bool prefixed);
    static QString _encodeString(const QString& text);
    static QByteArray multipartBody(const Parameters& parameters, const QByteArray& imgData);
    static const char* multipartBoundary() { return "0xBkQxDgJaWcTfW"; }
    QString _sendRequest(kit::UrlRequest& request, int requestType, int responseType, bool failsOnServiceError = false);
    bool _isValidDelegateForSelector(QXTwitterEngineDelegate::Callback callback) const;

    // --- parser delegate ---------------------------------------------------------------------
    void parsingSucceededForRequest(const QString& identifier, int responseType,
                                    const QVariantList& parsedObjects) override;
    void parsingFailedForRequest(const QString& identifier, int responseType, const QString& error) override;

private:
    // URL connection events.
    void didReceiveResponse(kit::UrlConnection* connection, const kit::UrlResponse& response) override;
    void didReceiveData(kit::UrlConnection* connection, const QByteArray& data) override;
    void didReceiveAuthenticationChallenge(kit::UrlConnection* connection,
                                           kit::AuthenticationChallenge& challenge) override;
    void didFailWithError(kit::UrlConnection* connection, const kit::NetError& error) override;
    void connectionDidFinishLoading(kit::UrlConnection* connection) override;
    void _parseDataForConnection(QXTwitterHTTPURLConnection* connection);
    std::shared_ptr<QXTwitterHTTPURLConnection> connectionFor(kit::UrlConnection* connection) const;
    std::optional<kit::NetError> serviceRefusal(const QXTwitterHTTPURLConnection& connection) const;
    // Removes the connection from the table and tells the delegate it finished.
    void endConnection(const QString& identifier);

    // Helpers of the operations.
    QString get(const QString& path, const Parameters& parameters, int requestType, int responseType);
    QString post(const QString& path, const Parameters& parameters, int requestType, int responseType);
    QString pagedRead(const QString& path, quint64 sinceID, quint64 maxID, int page, int count, int requestType,
                      int responseType);
    // A read about the signed-in user (empty id) or the user with a decimal id; other ids refused.
    QString readOwnOrUser(const QString& base, const QString& userID, const Parameters& parameters, int ownRequestType,
                          int userRequestType, int responseType);
    // A write with the user's decimal id in the path (pattern "%1" id, "%2" format); other ids refused.
    QString postForUser(const QString& pathPattern, const QString& userID, int requestType, int responseType);
    QString currentUserId() const;

    QXTwitterEngineDelegate* _delegate;
    std::map<QString, std::shared_ptr<QXTwitterHTTPURLConnection>> _connections;
    QString _clientName;
    QString _clientVersion;
    QString _clientURL;
    QString _clientSourceToken;
    QString _APIDomain;
    bool _secureConnection = false;
    bool _clearsCookies = false;
    QString _consumerKey;
    QString _consumerSecret;
    std::optional<kit::OAuthToken> _accessToken;
    QString _username;
    QString _password;
    double m_timeoutInterval = 25.0;
    // Lets a handler notice that a callback destroyed the engine.
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

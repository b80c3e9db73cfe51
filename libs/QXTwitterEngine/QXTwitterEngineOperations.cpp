// The engine's operations: each picks method, path, parameters and the two types.
#include "QXTwitterEngine.h"

#include <AppConfig.h>
#include <Log.h>
#include <Record.h>

#include <QByteArrayList>
#include <QFile>
#include <QUrl>
#include <limits>
#include <optional>

namespace {

// Both the suffix of the service paths and the reply format they ask for; endUserSession() is an
// operation whose path goes without it.
const QString xml = QStringLiteral("xml");

// Ids are 64-bit and would not fit the int helper below, so the two are kept apart by name instead
// of relying on overloads and silent narrowing.
QString u64(quint64 value) { return QString::number(value); }
QString i32(int value) { return QString::number(value); }

// The first `limit` UTF-16 units, moved back one unit rather than split a surrogate pair.
QString cutText(const QString& text, int limit)
{
    // With limit 140 and a pair at units 139 and 140, at(139) is the high half, so end drops to
    // 139 and the whole pair goes. A text already within the limit is returned untouched.
    if (text.size() <= limit)
        return text;
    int end = limit;
    if (end > 0 && text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end);
}

// Ids given as text must be decimal digits, as must every piece of a comma-separated list
// (a trailing comma allowed, as the callers build it).
bool isIdList(const QString& ids)
{
    // Empty pieces are kept by split, so "12,34," gives "12", "34" and "", while "12,,34" has an
    // empty piece in the middle that still has to pass the digit check.
    const QStringList parts = ids.split(QLatin1Char(','));
    bool any = false;
    for (int i = 0; i < parts.size(); ++i) {
        // Only the last piece may be empty, and only after a real id. Without the test on any, an
        // empty string, which splits into one empty piece, would be skipped here instead of being
        // checked.
        if (parts[i].isEmpty() && i == parts.size() - 1 && any)
            continue;
        if (!kit::isDecimalId(parts[i]))
            return false;
        any = true;
    }
    return any;
}

// Fixed notation with eight decimals, so 39.9 becomes "39.90000000" and a value near zero is not
// written with an exponent.
QString formatCoordinate(double value) { return QString::asprintf("%.8f", value); }

// The paging parameters of the timeline reads; zeros are left out.
QXTwitterEngine::Parameters pagingParameters(quint64 sinceID, quint64 maxID, int page, int count)
{
    // Zero stands for "not given". Page and count are signed, so negative values are left out too.
    // For example (0, 500, 2, 0) yields just max_id=500 and page=2.
    QXTwitterEngine::Parameters parameters;
    if (sinceID != 0)
        parameters["since_id"] = u64(sinceID);
    if (maxID != 0)
        parameters["max_id"] = u64(maxID);
    if (page > 0)
        parameters["page"] = i32(page);
    if (count > 0)
        parameters["count"] = i32(count);
    return parameters;
}

// "base.xml" for the signed-in user (no id), "base/<id>.xml" for a decimal id; null for any
// other id, which the operations refuse.
QString ownOrUserPath(const QString& base, const QString& userID)
{
    // Null and empty ids both mean the signed-in user here. With base "favorites", no id gives
    // "favorites.xml" and "42" gives "favorites/42.xml".
    if (userID.isEmpty())
        return base + '.' + xml;
    // The id becomes part of the path, so anything but digits is turned away here; a slash or
    // question mark would change which address is asked for.
    if (!kit::isDecimalId(userID))
        return QString();
    return QString("%1/%2.%3").arg(base, userID, xml);
}

// A list's owner and its second key are both required (a missing one is logged); the owner must
// be a decimal id.
bool isListAddress(const QString& userID, bool hasKey)
{
    // Callers pass hasKey as the result of their own test: a non-empty name when creating a list,
    // a non-zero list id otherwise. An owner that is present but not decimal is refused without a
    // log line.
    if (userID.isEmpty() || !hasKey) {
        kit::log("returning nil");
        return false;
    }
    return kit::isDecimalId(userID);
}

// The list options the caller gave among `keys`, as parameters.
void copyListOptions(const QVariantMap& options, std::initializer_list<const char*> keys,
                     QXTwitterEngine::Parameters& parameters)
{
    // Options outside keys are dropped silently, so a new option has to be added to the caller's
    // list to reach the service. A key that is present with an empty value is still copied.
    for (const char* key : keys)
        if (options.contains(key))
            parameters[key] = options.value(key).toString();
}

// The whole file, or nothing when there is no path or it cannot be read.
std::optional<QByteArray> fileContents(const QString& path)
{
    // An empty file that opens gives an empty array, not nullopt, so callers can tell it from a
    // file that could not be opened. The file closes when the local object goes out of scope.
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace

// ------------------------------------------------------------------------------------------
// Helpers

QString QXTwitterEngine::get(const QString& path, const Parameters& parameters, int requestType, int responseType)
{
    // A null method and a null body mark a plain read. The string returned is the identifier under
    // which the delegate later hears about the request; the operations return a null string when
    // they refuse their arguments, and then nothing is sent.
    return _sendRequestWithMethod(QString(), path, parameters, QString(), requestType, responseType);
}

QString QXTwitterEngine::post(const QString& path, const Parameters& parameters, int requestType, int responseType)
{
    // The parameters are handed over twice, as the map and encoded as the body text. Both come
    // from the same map, so a caller must finish filling it before calling.
    return _sendRequestWithMethod("POST", path, parameters, _queryStringWithBase(QString(), parameters, false),
                                  requestType, responseType);
}

QString QXTwitterEngine::pagedRead(const QString& path, quint64 sinceID, quint64 maxID, int page, int count,
                                   int requestType, int responseType)
{
    // Checks nothing itself: whatever the arguments, a request is sent, with unset paging values
    // simply missing from it.
    return get(path, pagingParameters(sinceID, maxID, page, count), requestType, responseType);
}

QString QXTwitterEngine::readOwnOrUser(const QString& base, const QString& userID, const Parameters& parameters,
                                       int ownRequestType, int userRequestType, int responseType)
{
    // A null path is the refusal signal from ownOrUserPath(). It must be tested before sending,
    // because a bad id would otherwise turn into a request with no path.
    const QString path = ownOrUserPath(base, userID);
    if (path.isNull())
        return QString();
    // Uses the same emptiness test as ownOrUserPath(), so the request type agrees with the path
    // that was built. Callers that do not need the distinction pass the same type twice.
    return get(path, parameters, userID.isEmpty() ? ownRequestType : userRequestType, responseType);
}

QString QXTwitterEngine::postForUser(const QString& pathPattern, const QString& userID, int requestType,
                                     int responseType)
{
    // There is no "signed-in user" case here as there is in readOwnOrUser(); the id has to be
    // given in digits.
    if (!kit::isDecimalId(userID))
        return QString();
    // The pattern must hold %1 for the id and %2 for the suffix: "blocks/create/%1.%2" with id 42
    // becomes "blocks/create/42.xml".
    return post(pathPattern.arg(userID, xml), {}, requestType, responseType);
}

// ------------------------------------------------------------------------------------------
// Timelines and lists

QString QXTwitterEngine::getHomeTimelineSinceID(quint64 sinceID, quint64 maxID, int page, int count)
{
    return pagedRead("statuses/home_timeline." + xml, sinceID, maxID, page, count, QXRequestHomeTimeline,
                     QXResponseStatuses);
}

QString QXTwitterEngine::getHomeTimelineSinceID(quint64 sinceID, int page, int count)
{
    // In this three-number form the second number is the page, not the upper id. The 0 passed on
    // leaves max_id out of the request.
    return getHomeTimelineSinceID(sinceID, 0, page, count);
}

QString QXTwitterEngine::getMentionsSinceID(quint64 sinceID, quint64 maxID, int page, int count)
{
    // Shares both its request type and its response type with getRepliesSinceID(), so a receiver
    // can tell the two apart only by the identifier.
    return pagedRead("statuses/mentions." + xml, sinceID, maxID, page, count, QXRequestReplies, QXResponseStatuses);
}

QString QXTwitterEngine::getCommentsToMeSinceID(quint64 sinceID, quint64 maxID, int page, int count)
{
    return pagedRead("statuses/comments_to_me." + xml, sinceID, maxID, page, count, QXRequestComments,
                     QXResponseComments);
}

QString QXTwitterEngine::getUserTimelineFor(const QString& userID, quint64 sinceID, quint64 maxID, int page, int count)
{
    return readOwnOrUser("statuses/user_timeline", userID, pagingParameters(sinceID, maxID, page, count),
                         QXRequestUserTimeline, QXRequestUserTimelineForUser, QXResponseStatuses);
}

QString QXTwitterEngine::getUserTimelineFor(const QString& userID, quint64 sinceID, int page, int count)
{
    return getUserTimelineFor(userID, sinceID, 0, page, count);
}

QString QXTwitterEngine::getFavoriteUpdatesFor(const QString& userID, int page)
{
    Parameters parameters;
    if (page > 0)
        parameters["page"] = i32(page);
    // The same request type is passed for both cases, so it does not show whose favorites were
    // asked for.
    return readOwnOrUser("favorites", userID, parameters, QXRequestFavorites, QXRequestFavorites, QXResponseStatuses);
}

QString QXTwitterEngine::getListStatusesWithListId(quint64 listID, const QString& userID, quint64 sinceID,
                                                   quint64 maxID, int perPage, int page, int baseApp, int feature)
{
    // The list's owner is part of the path and has no default, so an empty id is not taken as the
    // signed-in user.
    if (!kit::isDecimalId(userID))
        return QString();
    // The count is passed as 0 on purpose: this call gives its page size as per_page, set below,
    // and would otherwise send count as well.
    Parameters parameters = pagingParameters(sinceID, maxID, page, 0);
    if (perPage > 0)
        parameters["per_page"] = i32(perPage);
    if (baseApp > 0)
        parameters["base_app"] = i32(baseApp);
    // Unlike the other numbers, 0 is a real value here and is sent; a caller leaves the feature
    // out by passing a negative number such as -1.
    if (feature >= 0)
        parameters["feature"] = i32(feature);
    return get(QString("%1/lists/%2/statuses.%3").arg(userID, u64(listID), xml), parameters, QXRequestHomeTimeline,
               QXResponseStatuses);
}

QString QXTwitterEngine::getCommentsOf(quint64 statusID, int page, int count)
{
    // Only page and count are wanted from the helper, so both id limits are 0. A statusID of 0
    // does not refuse the call; the request goes out without an id.
    Parameters parameters = pagingParameters(0, 0, page, count);
    if (statusID != 0)
        parameters["id"] = u64(statusID);
    return get("statuses/comments." + xml, parameters, QXRequestComments, QXResponseComments);
}

QString QXTwitterEngine::getRtNumberAndCommentNumber(const QString& ids)
{
    // The list is sent exactly as given, including a trailing comma, so "12,34," passes the check
    // and travels unchanged.
    if (!isIdList(ids))
        return QString();
    return get("statuses/counts." + xml, {{"ids", ids}}, QXRequestRtCommentCounts, QXResponseRtCommentCounts);
}

QString QXTwitterEngine::getUnread()
{
    return get("statuses/unread." + xml, {{"source", AppConfig::appKey()}}, QXRequestUnread, QXResponseUnreadCounts);
}

// Sent as a read although it changes state on the service. It has the same request type as
// getUnread(), and the response type is what separates a reset from the counts.
QString QXTwitterEngine::resetUnread(int type)
{
    return get("statuses/reset_count." + xml, {{"type", i32(type)}}, QXRequestUnread, QXResponseUnreadReset);
}

// ------------------------------------------------------------------------------------------
// Writing

QString QXTwitterEngine::sendUpdate(const QString& text, quint64 inReplyTo, double latitude, double longitude)
{
    if (text.isEmpty())
        return QString();
    Parameters parameters;
    // Composing comes before cutting because the limit counts UTF-16 units: 140 letters "e", each
    // followed by a separate acute accent, are 280 units before and 140 after, so nothing is lost.
    // In the other order half of them would go.
    parameters["status"] = cutText(text.normalized(QString::NormalizationForm_C), 140);
    if (inReplyTo != 0)
        parameters["in_reply_to_status_id"] = u64(inReplyTo);
    // NaN fails both comparisons, so it counts as outside.
    const bool located = latitude >= -90.0 && latitude <= 90.0 && longitude >= -180.0 && longitude <= 180.0;
    // Both coordinates are sent or neither: latitude 95 with a valid longitude drops the pair, and
    // the update still goes out without a place.
    if (located) {
        parameters["lat"] = formatCoordinate(latitude);
        parameters["long"] = formatCoordinate(longitude);
    }
    return post("statuses/update." + xml, parameters, QXRequestStatusSend, QXResponseStatus);
}

QString QXTwitterEngine::sendUpdate(const QString& text)
{
    // The largest double lies outside both ranges, so the full form leaves the place out. Zero
    // could not serve as "no place", since 0, 0 is a valid position.
    const double nowhere = std::numeric_limits<double>::max();
    return sendUpdate(text, 0, nowhere, nowhere);
}

QString QXTwitterEngine::sendUpdate(const QString& text, quint64 inReplyTo)
{
    const double nowhere = std::numeric_limits<double>::max();
    return sendUpdate(text, inReplyTo, nowhere, nowhere);
}

QString QXTwitterEngine::sendUpdate(const QString& text, double latitude, double longitude)
{
    // The 0 means "not a reply", so in_reply_to_status_id is left out.
    return sendUpdate(text, 0, latitude, longitude);
}

QString QXTwitterEngine::sendRetweet(quint64 statusID, const QString& reason, int alsoComment)
{
    Parameters parameters;
    // The test is for null, not empty: QString() leaves status out, while an empty but non-null
    // reason is sent as an empty status. The text goes as given, without the composing and cutting
    // done in sendUpdate().
    if (!reason.isNull())
        parameters["status"] = reason;
    if (alsoComment > 0)
        parameters["is_comment"] = i32(alsoComment);
    return post(QString("statuses/repost/%1.%2").arg(u64(statusID), xml), parameters, QXRequestRepost,
                QXResponseStatus);
}

// The status id travels as a parameter here, whereas sendRetweet() puts it in the path. Both calls
// use the same request type, so the response type shows whether comment or status records come
// back.
QString QXTwitterEngine::sendComment(quint64 statusID, const QString& comment, quint64 toComment, int alsoRepost)
{
    Parameters parameters;
    parameters["id"] = u64(statusID);
    // A non-zero id makes this an answer to that comment; with 0 the comment belongs to the status
    // alone.
    if (toComment != 0)
        parameters["cid"] = u64(toComment);
    if (!comment.isNull())
        parameters["comment"] = comment;
    if (alsoRepost > 0)
        parameters["is_repost"] = i32(alsoRepost);
    return post("statuses/comment." + xml, parameters, QXRequestRepost, QXResponseComments);
}

QString QXTwitterEngine::uploadFile(const QByteArray& picture, const QString& title)
{
    Parameters parameters;
    if (!title.isNull())
        parameters["status"] = title;
    // The picture is passed beside the parameters rather than among them, because raw bytes cannot
    // go through the text map that post() encodes. The title takes the status key, the same one
    // sendUpdate() uses for its text.
    return _sendDataRequestWithMethod("POST", "statuses/upload." + xml, parameters, picture, QString(),
                                      QXRequestAccount, QXResponseStatus);
}

QString QXTwitterEngine::markUpdate(quint64 statusID, bool favorite)
{
    // The flag picks both path and request type, and the two choices have to stay in step: the
    // response type is the same either way, so only the request type tells a receiver which
    // direction was asked for.
    return post(QString(favorite ? "favorites/create/%1.%2" : "favorites/destroy/%1.%2").arg(u64(statusID), xml), {},
                favorite ? QXRequestFavoriteCreate : QXRequestFavoriteDestroy, QXResponseFavoriteToggled);
}

QString QXTwitterEngine::deleteWeibo(quint64 statusID)
{
    // Zero is the "no status" value, so nothing is posted for it. The path is the one
    // deleteUpdate() uses, but the reply is handled as QXResponseStatusDeleted instead of as a
    // status.
    if (statusID == 0)
        return QString();
    return post(QString("statuses/destroy/%1.%2").arg(u64(statusID), xml), {}, QXRequestSearch,
                QXResponseStatusDeleted);
}

// ------------------------------------------------------------------------------------------
// People

QString QXTwitterEngine::getRecentlyUpdatedFriendsFor(const QString& userID, int cursor)
{
    Parameters parameters;
    // Cursor 0 is sent; only a negative cursor is left out. This differs from the page numbers,
    // where 0 already means "not given".
    if (cursor >= 0)
        parameters["cursor"] = i32(cursor);
    return readOwnOrUser("statuses/friends", userID, parameters, QXRequestFriends, QXRequestFriendsForUser,
                         QXResponseUsers);
}

QString QXTwitterEngine::getRecentlyUpdatedFollowersFor(const QString& userID, int cursor)
{
    Parameters parameters;
    if (cursor >= 0)
        parameters["cursor"] = i32(cursor);
    return readOwnOrUser("statuses/followers", userID, parameters, QXRequestFollowers, QXRequestFollowers,
                         QXResponseUsers);
}

QString QXTwitterEngine::getUserListsWithCursor(int cursor, int listType)
{
    // Lists are addressed by owner, so the signed-in user's id goes into the path. If it is not a
    // decimal id there is no path to build, and the call returns a null string.
    const QString me = currentUserId();
    if (!kit::isDecimalId(me))
        return QString();
    // The cursor is sent whatever its value, so -1 goes out as "-1", where the friends and
    // followers reads would leave it out.
    return get(QString("%1/lists.%2").arg(me, xml), {{"cursor", i32(cursor)}, {"listType", i32(listType)}},
               QXRequestUserLists, QXResponseUserLists);
}

QString QXTwitterEngine::getListUsersWithListId(quint64 listID, int cursor)
{
    const QString me = currentUserId();
    if (!kit::isDecimalId(me))
        return QString();
    // For user 7 and list 3 the path is "7/3/members.xml", without the "lists" step that
    // getListStatusesWithListId() has. The records are users, hence the response type.
    return get(QString("%1/%2/members.%3").arg(me, u64(listID), xml), {{"cursor", i32(cursor)}}, QXRequestUserLists,
               QXResponseUsers);
}

QString QXTwitterEngine::getDirectMessagesUserListWithCursor(int cursor, int count)
{
    // A count of 0 is replaced by 20 rather than left out, so this request has a count in every
    // case; other values pass unchanged.
    return get("direct_messages/userlist." + xml, {{"cursor", i32(cursor)}, {"count", i32(count == 0 ? 20 : count)}},
               QXRequestPmUsers, QXResponsePmUsers);
}

QString QXTwitterEngine::checkUserCredentials()
{
    return get("account/verify_credentials." + xml, {}, QXRequestAccount, QXResponseUser);
}

QString QXTwitterEngine::getUserInformationForUserName(const QString& screenName)
{
    // A screen name is free text, so it is only tested for being empty and goes as a parameter
    // instead of into the path.
    if (screenName.isEmpty())
        return QString();
    return get("users/show." + xml, {{"screen_name", screenName}}, QXRequestUserInformation, QXResponseUser);
}

QString QXTwitterEngine::showFriendshipWithUser(quint64 userID)
{
    // Only the target is named in the request; the other side of the friendship is not among the
    // parameters.
    if (userID == 0)
        return QString();
    return get("friendships/show." + xml, {{"target_id", u64(userID)}}, QXRequestFriendship, QXResponseFriendship);
}

// The id goes as the user_id parameter, while enableUpdatesFor() asks for the same thing with the
// id in the path.
QString QXTwitterEngine::addUserToFriend(const QString& userID)
{
    if (!kit::isDecimalId(userID))
        return QString();
    return post("friendships/create." + xml, {{"user_id", userID}}, QXRequestFollowCreate, QXResponseUser);
}

// Goes through text so that both overloads share one check and one request.
QString QXTwitterEngine::addUserToFriend(quint64 userID) { return addUserToFriend(u64(userID)); }

QString QXTwitterEngine::cancelFollowUser(const QString& userID)
{
    if (!kit::isDecimalId(userID))
        return QString();
    return post("friendships/destroy." + xml, {{"user_id", userID}}, QXRequestFollowCreate, QXResponseUser);
}

QString QXTwitterEngine::cancelFollowUser(quint64 userID) { return cancelFollowUser(u64(userID)); }

// ------------------------------------------------------------------------------------------
// Search and login

QString QXTwitterEngine::searchStatuses(const QString& query, int page, int count)
{
    // The zeros switch off each filter, so just the query, page and count can reach the request.
    return searchStatues(query, 0, 0, 0, 0, 0, 0, 0, page, count);
}

QString QXTwitterEngine::searchStatues(const QString& query, int filterOri, int filterPic, quint64 fuid, int province,
                                       int city, quint64 starttime, quint64 endtime, int page, int count)
{
    Parameters parameters;
    if (!query.isEmpty())
        parameters["q"] = query;
    if (filterOri > 0)
        parameters["filter_ori"] = i32(filterOri);
    if (filterPic > 0)
        parameters["filter_pic"] = i32(filterPic);
    if (fuid != 0)
        parameters["fuid"] = u64(fuid);
    if (province > 0)
        parameters["province"] = i32(province);
    if (city > 0)
        parameters["city"] = i32(city);
    if (starttime > 0)
        parameters["starttime"] = u64(starttime);
    if (endtime > 0)
        parameters["endtime"] = u64(endtime);
    parameters.insert(pagingParameters(0, 0, page, count));
    return get(AppConfig::searchAddress(), parameters, QXRequestSearch, QXResponseSearchStatuses);
}

QString QXTwitterEngine::getXAuthAccessTokenForUsername(const QString& username, const QString& password)
{
    kit::log("About to get XAuth token...");
    // Only the consumer's key and secret go into this request: it is the call that fetches the
    // access token, so there is none to pass yet.
    const kit::OAuthConsumer consumer(_consumerKey, _consumerSecret);
    const QUrl url(QStringLiteral("https://%1/oauth/access_token").arg(AppConfig::apiHost()), QUrl::StrictMode);
    // The host comes from the configuration, and strict parsing makes a malformed one show up as
    // an invalid URL, before the name and password are put into a request.
    if (!url.isValid())
        return QString();
    kit::OAuthMutableURLRequest request(url, consumer);
    request.setHttpMethod("POST");
    // clang-format off
    request.setParameters({{"x_auth_mode", "client_auth"},
                           {"x_auth_username", username},
                           {"x_auth_password", password}});
    // clang-format on
    return _sendRequest(request, QXRequestOAuthToken, QXResponseOAuthToken);
}

// ------------------------------------------------------------------------------------------
// Operations of the API that no screen calls

QString QXTwitterEngine::getPublicTimeline()
{
    return get("statuses/public_timeline." + xml, {}, QXRequestPublicTimeline, QXResponseStatuses);
}

QString QXTwitterEngine::getFollowedTimelineSinceID(quint64 sinceID, quint64 maxID, int page, int count)
{
    return pagedRead("statuses/friends_timeline." + xml, sinceID, maxID, page, count, QXRequestFollowedTimeline,
                     QXResponseStatuses);
}

QString QXTwitterEngine::getFollowedTimelineSinceID(quint64 sinceID, int page, int count)
{
    return getFollowedTimelineSinceID(sinceID, 0, page, count);
}

QString QXTwitterEngine::getRepliesSinceID(quint64 sinceID, quint64 maxID, int page, int count)
{
    return pagedRead("statuses/replies." + xml, sinceID, maxID, page, count, QXRequestReplies, QXResponseStatuses);
}

QString QXTwitterEngine::getRepliesSinceID(quint64 sinceID, int page, int count)
{
    return getRepliesSinceID(sinceID, 0, page, count);
}

// With page 0 or less no paging parameter is left, and the read goes out without any.
QString QXTwitterEngine::getRepliesStartingAtPage(int page) { return getRepliesSinceID(0, 0, page, 0); }

QString QXTwitterEngine::getUpdate(quint64 statusID)
{
    return get(QString("statuses/show/%1.%2").arg(u64(statusID), xml), {}, QXRequestStatusShow, QXResponseStatus);
}

QString QXTwitterEngine::deleteUpdate(quint64 statusID)
{
    return post(QString("statuses/destroy/%1.%2").arg(u64(statusID), xml), {}, QXRequestStatusDelete, QXResponseStatus);
}

QString QXTwitterEngine::getFeaturedUsers()
{
    return get("statuses/featured." + xml, {}, QXRequestFeaturedUsers, QXResponseUsers);
}

QString QXTwitterEngine::getFollowersIncludingCurrentStatus(bool includeCurrentStatus)
{
    Parameters parameters;
    // The flag is inverted: "lite" is sent when the statuses are not wanted, and leaving it out
    // asks for them.
    if (!includeCurrentStatus)
        parameters["lite"] = "true";
    return get("statuses/followers." + xml, parameters, QXRequestFollowers, QXResponseUsers);
}

// Puts the id in the path, "users/show/42.xml"; getUserInformationForId() asks the same thing
// through the user_id parameter. Request and response types are the same.
QString QXTwitterEngine::getUserInformationFor(const QString& userID)
{
    if (!kit::isDecimalId(userID))
        return QString();
    return get(QString("users/show/%1.%2").arg(userID, xml), {}, QXRequestUserInformation, QXResponseUser);
}

QString QXTwitterEngine::getUserInformationForId(const QString& userID)
{
    if (!kit::isDecimalId(userID))
        return QString();
    return get("users/show." + xml, {{"user_id", userID}}, QXRequestUserInformation, QXResponseUser);
}

QString QXTwitterEngine::getUserInformationForEmail(const QString& email)
{
    if (email.isEmpty())
        return QString();
    return get("users/show." + xml, {{"email", email}}, QXRequestUserInformation, QXResponseUser);
}

QString QXTwitterEngine::getBulkUserInformationFor(const QString& userIDs)
{
    if (!isIdList(userIDs))
        return QString();
    // The query is written straight into the path and the parameter map stays empty. That works
    // without escaping because isIdList() has let through only digits and commas: "12,34" gives
    // "users/lookup.xml?user_id=12,34".
    return get(QString("users/lookup.%1?user_id=%2").arg(xml, userIDs), {}, QXRequestBulkUserInformation,
               QXResponseUsers);
}

QString QXTwitterEngine::getDirectMessagesSinceID(quint64 sinceID, quint64 maxID, int page, int count)
{
    return pagedRead("direct_messages." + xml, sinceID, maxID, page, count, QXRequestDirectMessages,
                     QXResponseDirectMessages);
}

QString QXTwitterEngine::getDirectMessagesSinceID(quint64 sinceID, int page)
{
    // Here the second number is the page, and both max_id and count are left out.
    return getDirectMessagesSinceID(sinceID, 0, page, 0);
}

QString QXTwitterEngine::getSentDirectMessagesSinceID(quint64 sinceID, quint64 maxID, int page, int count)
{
    return pagedRead("direct_messages/sent." + xml, sinceID, maxID, page, count, QXRequestSentDirectMessages,
                     QXResponseDirectMessages);
}

QString QXTwitterEngine::getSentDirectMessagesSinceID(quint64 sinceID, int page)
{
    return getSentDirectMessagesSinceID(sinceID, 0, page, 0);
}

QString QXTwitterEngine::sendDirectMessage(const QString& text, const QString& user)
{
    if (text.isEmpty() || user.isEmpty())
        return QString();
    // The text is cut at 140 units as it stands, without composing it first, so a letter with a
    // separate accent counts as two.
    return post("direct_messages/new." + xml, {{"text", cutText(text, 140)}, {"user", user}},
                QXRequestDirectMessageSend, QXResponseDirectMessage);
}

QString QXTwitterEngine::deleteDirectMessage(quint64 messageID)
{
    return post(QString("direct_messages/destroy/%1.%2").arg(u64(messageID), xml), {}, QXRequestDirectMessageDelete,
                QXResponseDirectMessage);
}

QString QXTwitterEngine::getListsForUser(const QString& userID)
{
    // Reads the same path as getUserListsWithCursor(), but for a user the caller names and without
    // cursor or list type.
    if (!kit::isDecimalId(userID))
        return QString();
    return get(QString("%1/lists.%2").arg(userID, xml), {}, QXRequestLists, QXResponseUserLists);
}

QString QXTwitterEngine::createListForUser(const QString& userID, const QString& name, const QVariantMap& options)
{
    if (!isListAddress(userID, !name.isEmpty()))
        return QString();
    Parameters parameters;
    // The name is not among the copied keys: it comes from its own argument, and a "name" in the
    // options is ignored.
    copyListOptions(options, {"mode", "description"}, parameters);
    parameters["name"] = name;
    // The path is the one getListsForUser() reads; the POST method alone turns it into a creation.
    return post(QString("%1/lists.%2").arg(userID, xml), parameters, QXRequestList, QXResponseUserLists);
}

QString QXTwitterEngine::updateListForUser(const QString& userID, quint64 listID, const QVariantMap& options)
{
    if (!isListAddress(userID, listID != 0))
        return QString();
    Parameters parameters;
    // Here the name is an option like the others, since an update may leave it as it is. Only the
    // options given are sent, so the rest are not mentioned to the service.
    copyListOptions(options, {"name", "mode", "description"}, parameters);
    return post(QString("%1/lists/%2.%3").arg(userID, u64(listID), xml), parameters, QXRequestList,
                QXResponseUserLists);
}

QString QXTwitterEngine::getListForUser(const QString& userID, quint64 listID)
{
    if (!isListAddress(userID, listID != 0))
        return QString();
    return get(QString("%1/lists/%2.%3").arg(userID, u64(listID), xml), {}, QXRequestList, QXResponseUserLists);
}

QString QXTwitterEngine::enableUpdatesFor(const QString& userID)
{
    return postForUser("friendships/create/%1.%2", userID, QXRequestFollowCreate, QXResponseUser);
}

QString QXTwitterEngine::disableUpdatesFor(const QString& userID)
{
    return postForUser("friendships/destroy/%1.%2", userID, QXRequestFollowDestroy, QXResponseUser);
}

QString QXTwitterEngine::isUser(const QString& userA, const QString& userB)
{
    // Despite the name, the return value is the request's identifier and not the answer, which
    // arrives later through the delegate. The users may be given as any non-empty text, not just
    // as digits.
    if (userA.isEmpty() || userB.isEmpty())
        return QString();
    return get("friendships/exists." + xml, {{"user_a", userA}, {"user_b", userB}}, QXRequestFollowExists,
               QXResponseMiscellaneous);
}

QString QXTwitterEngine::endUserSession()
{
    return get("account/end_session", {}, QXRequestAccount, QXResponseGeneric);
}

QString QXTwitterEngine::setLocation(const QString& location)
{
    if (location.isEmpty())
        return QString();
    // The limit is 30 UTF-16 units, and a longer location is shortened silently instead of being
    // refused.
    return post("account/update_location." + xml, {{"location", cutText(location, 30)}}, QXRequestLocationUpdate,
                QXResponseUser);
}

QString QXTwitterEngine::setNotificationsDeliveryMethod(const QString& method)
{
    // An empty method is a valid request here, sent as "none", so this setter does not refuse
    // empty input as setLocation() does.
    return post("account/update_delivery_device." + xml, {{"device", method.isEmpty() ? QString("none") : method}},
                QXRequestDeliveryDeviceUpdate, QXResponseUser);
}

QString QXTwitterEngine::getRateLimitStatus()
{
    return get("account/rate_limit_status." + xml, {}, QXRequestRateLimitStatus, QXResponseMiscellaneous);
}

QString QXTwitterEngine::enableNotificationsFor(const QString& userID)
{
    return postForUser("notifications/follow/%1.%2", userID, QXRequestNotificationsFollow, QXResponseUser);
}

QString QXTwitterEngine::disableNotificationsFor(const QString& userID)
{
    return postForUser("notifications/leave/%1.%2", userID, QXRequestNotificationsLeave, QXResponseUser);
}

QString QXTwitterEngine::block(const QString& userID)
{
    return postForUser("blocks/create/%1.%2", userID, QXRequestBlockCreate, QXResponseUser);
}

QString QXTwitterEngine::unblock(const QString& userID)
{
    return postForUser("blocks/destroy/%1.%2", userID, QXRequestBlockDestroy, QXResponseUser);
}

QString QXTwitterEngine::testService()
{
    return get("help/test." + xml, {}, QXRequestAccount, QXResponseMiscellaneous);
}

QString QXTwitterEngine::getDowntimeSchedule()
{
    return get("help/downtime_schedule." + xml, {}, QXRequestAccount, QXResponseMiscellaneous);
}

QString QXTwitterEngine::getFriendIDsFor(const QString& userID, qint64 cursor)
{
    // A null id means the signed-in user, but an empty non-null one is refused. The test has to be
    // made here, because readOwnOrUser() treats both as empty and would read the user's own ids.
    // Negative cursors such as -1 pass; only 0 is refused.
    if (cursor == 0 || (!userID.isNull() && userID.isEmpty()))
        return QString();
    return readOwnOrUser("friends/ids", userID, {{"cursor", QString::number(cursor)}}, QXRequestFriendIds,
                         QXRequestFriendIds, QXResponseSocialGraph);
}

QString QXTwitterEngine::getFollowerIDsFor(const QString& userID, qint64 cursor)
{
    // Keeps the same rules for the id and the cursor as getFriendIDsFor(), so the two should be
    // changed together.
    if (cursor == 0 || (!userID.isNull() && userID.isEmpty()))
        return QString();
    return readOwnOrUser("followers/ids", userID, {{"cursor", QString::number(cursor)}}, QXRequestFollowerIds,
                         QXRequestFollowerIds, QXResponseSocialGraph);
}

QString QXTwitterEngine::getImageAtURL(const QString& address)
{
    // Only what may not stand in a URL is escaped; escapes already there ("%") and the rest of the
    // address are kept as given.
    QByteArrayList pieces = address.toUtf8().split('%');
    // Splitting at "%" hides existing escapes from the encoder: "a%20b c" becomes "a" and "20b c",
    // then "20b%20c", and joins to "a%20b%20c". Encoded in one go, "%20" would turn into "%2520".
    // The characters listed are URL delimiters and stay as they are.
    for (QByteArray& piece : pieces)
        piece = piece.toPercentEncoding(":/?#[]@!$&'()*+,;=");
    const QByteArray escaped = pieces.join('%');
    const QUrl url = QUrl::fromEncoded(escaped, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A valid QUrl may still be relative, such as "pic/a.png", so scheme and host are tested as
    // well. Other schemes, "file" among them, are refused.
    if (!url.isValid() || url.host().isEmpty() || (scheme != "http" && scheme != "https"))
        return QString();
    // The address is complete, so the request is built here instead of through get(), which takes
    // a service path. Local cache data is ignored, so the picture is loaded anew on each call.
    kit::UrlRequest request(url);
    request.setCachePolicy(kit::UrlRequest::CachePolicy::ReloadIgnoringLocalCacheData);
    request.setTimeoutInterval(m_timeoutInterval);
    return _sendRequest(request, QXRequestImage, QXResponseImage);
}

QString QXTwitterEngine::setProfileImageWithImageAtPath(const QString& path)
{
    const std::optional<QByteArray> picture = fileContents(path);
    // Only a missing path or a file that cannot be opened stops the call; an empty file still
    // counts as a picture and is sent.
    if (!picture)
        return QString();
    return _sendDataRequestWithMethod("POST", "account/update_profile_image." + xml, {}, *picture, QString(),
                                      QXRequestAccount, QXResponseGeneric);
}

QString QXTwitterEngine::setProfileBackgroundImageWithImageAtPath(const QString& path, const QString& title)
{
    const std::optional<QByteArray> picture = fileContents(path);
    if (!picture)
        return QString();
    Parameters parameters;
    if (!title.isEmpty())
        parameters["title"] = title;
    return _sendDataRequestWithMethod("POST", "account/update_profile_background_image." + xml, parameters, *picture,
                                      QString(), QXRequestAccount, QXResponseGeneric);
}

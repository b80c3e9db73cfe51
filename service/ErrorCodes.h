#pragma once
// The numbers the stand-in puts into <error_code> of its error document, next to the HTTP status.
namespace service::errors {

// Requests.
constexpr int ParameterMissing = 1001;
constexpr int ParameterInvalid = 1002;
constexpr int NoSuchOperation = 1003;
constexpr int MethodNotAllowed = 1004;
constexpr int StorageFailed = 1005;
constexpr int RequestTooLarge = 1006;
constexpr int ServiceBusy = 1007;

// What the request asks for.
constexpr int UserNotFound = 2001;
constexpr int PostNotFound = 2002;
constexpr int CommentNotFound = 2003;
constexpr int TextEmpty = 2004;
constexpr int TextTooLong = 2005;
constexpr int TextUnsafe = 2006;
constexpr int NotAPicture = 2007;
constexpr int AlreadyFavorite = 2008;
constexpr int NotFavorite = 2009;
constexpr int NotYourPost = 2010;
constexpr int FollowSelf = 2011;
constexpr int AlreadyFollowing = 2012;
constexpr int NotFollowing = 2013;
constexpr int GroupNotFound = 2014;
constexpr int GroupsPrivate = 2015;

// Signatures and login.
constexpr int OAuthMissing = 3001;
constexpr int OAuthUnreadable = 3002;
constexpr int ConsumerUnknown = 3003;
constexpr int SignatureMethodUnsupported = 3004;
constexpr int OAuthVersionUnsupported = 3005;
constexpr int TimestampRefused = 3006;
constexpr int SignatureInvalid = 3007;
constexpr int NonceUsed = 3008;
constexpr int TokenUnknown = 3009;
constexpr int HttpsRequired = 3010;
constexpr int XAuthModeWrong = 3011;
constexpr int LoginRefused = 3012;
constexpr int TokenReadOnly = 3013;

// Asked for through the control endpoint.
constexpr int InjectedFault = 9001;

} // namespace service::errors

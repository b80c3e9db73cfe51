#pragma once
// Helpers shared by the screens: login info persistence, text and device helpers. They need no
// views; the row-height metrics and the stack title bar are in AppUtilMetrics.h, on the view layer.
#include <QString>
#include <QVariantMap>

namespace AppUtil {

// Login info: the current user record in the user defaults, the token pair in the
// credential store. A nil value removes its entry.
// False when the user defaults could not be written (the file stays as it was).
bool storeUserLoginInfo();
void restoreUserLoginInfo();

// The service's bracketed emoticon codes replaced by their emoji characters.
QString replaceWeiboEmotionsToEmoji(const QString& text);
// A post's text as its row shows it: the service's entities decoded, then emoticons replaced.
// The record itself keeps the text as it came.
QString weiboDisplayText(const QVariantMap& status);
// The text shown in a quoted post's area: "@author：text" with the text shown as above; a quoted
// post without its author gets an empty name.
QString quotedWeiboText(const QVariantMap& quotedStatus);
// The line under a received comment naming the commented post: "回复：text" with the text shown
// as above; empty when the post has no text.
QString repliedWeiboText(const QVariantMap& commentedStatus);
// The machine's hardware name.
QString devicePlatform();
QString stringWithNewUUID();
// The short text shown when a request to the service failed for want of the network.
QString networkFailedMessage();
// The short text shown when the login info could not be written (a full disk).
QString loginInfoNotSavedMessage();

} // namespace AppUtil

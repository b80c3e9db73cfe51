#pragma once
// Class methods shared by the screens: login info persistence, text and device helpers,
// and (in the lists layer) row-height metrics and the stack title bar.
#include <QString>
#include <QVariantMap>

class AppUtil {
public:
    AppUtil() = delete;

    // Login info: the current user record in the user defaults, the token pair in the
    // credential store. A nil value removes its entry.
    static void storeUserLoginInfo();
    static void restoreUserLoginInfo();

    // The service's bracketed emoticon codes replaced by their emoji characters.
    static QString replaceWeiboEmotionsToEmoji(const QString& text);
    // The machine's hardware name.
    static QString devicePlatform();
    static QString stringWithNewUUID();
};

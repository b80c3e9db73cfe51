#pragma once
// Class methods shared by the screens: login info persistence, text and device helpers,
// and (in the lists layer) row-height metrics and the stack title bar.
#include <QString>
#include <QVariantMap>
#include <memory>

namespace kit {
class View;
}

class AppUtil {
public:
    AppUtil() = delete;

    // Login info: the current user record in the user defaults, the token pair in the
    // credential store. A nil value removes its entry.
    static void storeUserLoginInfo();
    static void restoreUserLoginInfo();

    // The service's bracketed emoticon codes replaced by their emoji characters.
    static QString replaceWeiboEmotionsToEmoji(const QString& text);
    // The text shown in a quoted post's area: "@author：text" with emoticons replaced; a quoted post
    // without its author gets an empty name.
    static QString quotedWeiboText(const QVariantMap& quotedStatus);
    // The machine's hardware name.
    static QString devicePlatform();
    static QString stringWithNewUUID();

    // Row heights of the post and received-comment lists. Measured again at every call, and the
    // measured parts are written into `record` itself ("weiboTextHeight", "weiboRTAreaHeight",
    // "calculatedInfo"), where the cells read them: pass the list's own element, not a copy.
    static int calcHeightForWeibo(QVariantMap& record);
    static int calcHeightForMyComment(QVariantMap& record);

    // The 35-point title bar on top of a stacked panel, as wide as `view` is now.
    static void initStackTitleBarAtView(const std::shared_ptr<kit::View>& view);
    // Titles the bar built in `stackView`; does nothing when it has none.
    static void setStackTitle(const QString& title, const std::shared_ptr<kit::View>& stackView);
};

#pragma once
// Class methods shared by the screens: login info persistence, text and device helpers,
// and (in the lists layer) row-height metrics and the stack title bar.
#include <QString>
#include <QVariantMap>
#include <memory>

class QRectF;

namespace kit {
class Painter;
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
    // A post's text as its row shows it: the service's entities decoded, then emoticons replaced.
    // The record itself keeps the text as it came.
    static QString weiboDisplayText(const QVariantMap& status);
    // The text shown in a quoted post's area: "@author：text" with the text shown as above; a quoted
    // post without its author gets an empty name.
    static QString quotedWeiboText(const QVariantMap& quotedStatus);
    // The machine's hardware name.
    static QString devicePlatform();
    static QString stringWithNewUUID();

    // Row heights of the post and received-comment lists. Measured again at every call, and the
    // measured parts are written into `record` itself ("weiboTextHeight", "weiboRTAreaHeight",
    // "calculatedInfo"), where the cells read them: pass the list's own element, not a copy.
    static int calcHeightForWeibo(QVariantMap& record);
    static int calcHeightForMyComment(QVariantMap& record);
    // Every multi-line text of a list row (a post's text, its quoted post, a comment) is measured
    // and drawn by this pair: one font, one wrap mode (between words; inside a word only where it
    // is longer than the line), so a row draws its text in the lines its height was measured for.
    // The height is limited to 1000 points.
    static double rowTextHeight(const QString& text, double width);
    // Draws a row text in `box`, whose height is the text's height as the record stores it (the
    // measured height cut to an integer, or more).
    static void drawRowText(const QString& text, kit::Painter& painter, const QRectF& box);

    // The 35-point title bar on top of a stacked panel, as wide as `view` is now.
    static void initStackTitleBarAtView(const std::shared_ptr<kit::View>& view);
    // Titles the bar built in `stackView`; does nothing when it has none.
    static void setStackTitle(const QString& title, const std::shared_ptr<kit::View>& stackView);
};

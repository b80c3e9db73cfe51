#pragma once
// The helpers of AppUtil that work on views and measured text: row heights of the lists and the
// stack title bar.
#include "core/AppUtil.h"

#include <memory>

class QRectF;

namespace kit {
class Painter;
class View;
} // namespace kit

namespace AppUtil {

// Row heights of the post and received-comment lists. Asked at every call, and the measured
// parts are written into `record` itself ("weiboTextHeight", "weiboRTAreaHeight",
// "calculatedInfo"), where the cells read them: pass the list's own element, not a copy.
// A post row also keeps what it was measured from ("measuredRowHeight"); while its text, picture
// and quoted post are the very values it was measured from, the call answers from there.
int calcHeightForWeibo(QVariantMap& record);
int calcHeightForMyComment(QVariantMap& record);
// The height of a received comment's row from the parts calcHeightForMyComment stored in it (also
// for a comment without a post, whose "calculatedInfo" holds no "cellHeight").
int myCommentRowHeight(const QVariantMap& measured);
// Every multi-line text of a list row (a post's text, its quoted post, a comment) is measured
// and drawn by this pair: one font, one wrap mode (between words; inside a word only where it
// is longer than the line), so a row draws its text in the lines its height was measured for.
// The height is limited to 1000 points.
double rowTextHeight(const QString& text, double width);
// Draws a row text in `box`, whose height is the text's height as the record stores it (the
// measured height cut to an integer, or more).
void drawRowText(const QString& text, kit::Painter& painter, const QRectF& box);

// The 35-point title bar on top of a stacked panel, as wide as `view` is now.
void initStackTitleBarAtView(const std::shared_ptr<kit::View>& view);
// Titles the bar built in `stackView`; does nothing when it has none.
void setStackTitle(const QString& title, const std::shared_ptr<kit::View>& stackView);

} // namespace AppUtil

#include "cells/WeiboCellView.h"

#include "Record.h"
#include "common/AppUtilMetrics.h"
#include "core/util.h"
#include "images/Image.h"
#include "text/Text.h"
#include "views/Painter.h"

namespace {

const kit::Font& nameFont()
{
    static const kit::Font font = kit::Font::boldSystemFontOfSize(18);
    return font;
}

const kit::Font& smallFont()
{
    static const kit::Font font = kit::Font::systemFontOfSize(12);
    return font;
}

// Width of a right-aligned item, laid out as it is drawn.
double itemWidth(const QString& text)
{
    return kit::sizeWithFont(text, smallFont(), QSizeF(1000, 1000), kit::LineBreakMode::CharacterWrap).width();
}

} // namespace

WeiboCellView::WeiboCellView(const QRectF& frame) : View(frame) {}

void WeiboCellView::setInfo(const QVariantMap& info)
{
    // A reload that gives a row its own record again draws nothing again.
    if (info == mInfo)
        return;
    mInfo = info;
    setNeedsDisplay();
}

void WeiboCellView::drawRect(kit::Painter& painter, const QRectF&)
{
    using kit::LineBreakMode;
    painter.setFillColor(kit::Color::colorWithWhite(0, 1));

    // A record without an author, counts or quoted author shows those parts empty.
    const QVariantMap user = kit::rec(mInfo, QStringLiteral("user"));
    const QVariantMap calculated = kit::rec(mInfo, QStringLiteral("calculatedInfo"));
    const bool hasPic = kit::str(calculated, QStringLiteral("weiboHasPic")) == QLatin1String("1");
    const bool rtHasPic = kit::str(calculated, QStringLiteral("weiboRTHasPic")) == QLatin1String("1");
    const int textHeight = kit::intValue(mInfo.value(QStringLiteral("weiboTextHeight")));
    const int quoteHeight = kit::intValue(mInfo.value(QStringLiteral("weiboRTAreaHeight")));

    kit::drawInRect(kit::str(user, QStringLiteral("screen_name")), painter, QRectF(70, 10, 200, 25), nameFont(),
                    LineBreakMode::CharacterWrap);

    const QString time = convertToTime(kit::str(mInfo, QStringLiteral("created_at")));
    const double timeWidth = itemWidth(time);
    kit::drawInRect(time, painter, QRectF(450 - timeWidth, 10, timeWidth, 12), smallFont(),
                    LineBreakMode::CharacterWrap);

    // The texts take the boxes their heights were measured for.
    AppUtil::drawRowText(AppUtil::weiboDisplayText(mInfo), painter, QRectF(70, 35, hasPic ? 288 : 380, textHeight));

    if (mInfo.contains(QStringLiteral("retweeted_status"))) {
        static const kit::ImagePtr bubble = [] {
            const kit::ImagePtr image = kit::Image::imageNamed(QStringLiteral("gengral_quoteBg.png"));
            return image ? image->stretchableImageWithLeftCapWidth(20, 20) : image;
        }();
        if (bubble)
            bubble->drawInRect(painter, QRectF(70, textHeight + 43, 379, quoteHeight - 8));
        const QVariantMap quoted = kit::rec(mInfo, QStringLiteral("retweeted_status"));
        AppUtil::drawRowText(AppUtil::quotedWeiboText(quoted), painter,
                             QRectF(82, textHeight + 59, rtHasPic ? 278 : 350, quoteHeight - 45));
    }

    const double sourceY = textHeight + quoteHeight + 44;
    const QString source = kit::str(kit::rec(mInfo, QStringLiteral("source")), QStringLiteral("a"));
    kit::drawInRect(QStringLiteral("来自%1").arg(source), painter, QRectF(70, sourceY, 220, 500), smallFont(),
                    LineBreakMode::WordWrap);

    if (mInfo.contains(QStringLiteral("crNum"))) {
        const QVariantMap counts = kit::rec(mInfo, QStringLiteral("crNum"));
        const QString line =
            QStringLiteral("转发(%1) | 评论(%2)")
                .arg(kit::str(counts, QStringLiteral("rt")), kit::str(counts, QStringLiteral("comments")));
        const double width = itemWidth(line);
        kit::drawInRect(line, painter, QRectF(450 - width, sourceY, 146, 14), smallFont(), LineBreakMode::WordWrap);
    }
}

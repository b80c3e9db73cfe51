#include "people/MyCommentCellView.h"

#include "common/AppUtilMetrics.h"
#include "core/util.h"
#include "images/Image.h"
#include "text/Text.h"
#include "views/Painter.h"

#include <Record.h>

MyCommentCellView::MyCommentCellView(const QRectF& frame) : View(frame) {}

void MyCommentCellView::setInfo(const QVariantMap& info)
{
    mInfo = info;
    setNeedsDisplay();
}

void MyCommentCellView::drawRect(kit::Painter& painter, const QRectF&)
{
    using kit::LineBreakMode;
    static const kit::Font nameFont = kit::Font::boldSystemFontOfSize(18);
    static const kit::Font timeFont = kit::Font::systemFontOfSize(12);
    painter.setFillColor(kit::Color::colorWithWhite(0, 1));

    const int textHeight = kit::intValue(mInfo.value(QStringLiteral("weiboTextHeight")));
    const int quoteHeight = kit::intValue(mInfo.value(QStringLiteral("weiboRTAreaHeight")));

    kit::drawInRect(kit::str(kit::rec(mInfo, QStringLiteral("user")), QStringLiteral("screen_name")), painter,
                    QRectF(70, 10, 200, 25), nameFont, LineBreakMode::CharacterWrap);
    AppUtil::drawRowText(AppUtil::weiboDisplayText(mInfo), painter, QRectF(70, 35, 380, textHeight));

    if (mInfo.contains(QStringLiteral("status"))) {
        static const kit::ImagePtr quote = [] {
            const kit::ImagePtr image = kit::Image::imageNamed(QStringLiteral("gengral_quoteBg.png"));
            return image ? image->stretchableImageWithLeftCapWidth(20, 20) : image;
        }();
        if (quote)
            quote->drawInRect(painter, QRectF(70, textHeight + 43, 379, quoteHeight - 8));
        AppUtil::drawRowText(AppUtil::repliedWeiboText(kit::rec(mInfo, QStringLiteral("status"))), painter,
                             QRectF(82, textHeight + 59, 350, quoteHeight - 45));
    }

    kit::drawInRect(convertToTime(kit::str(mInfo, QStringLiteral("created_at"))), painter,
                    QRectF(70, textHeight + quoteHeight + 44, 220, 500), timeFont, LineBreakMode::WordWrap);
}

#include "Floors.h"

#include "core/AppUtil.h"
#include "text/EmojiMapping.h"
#include "text/Font.h"

#include <QElapsedTimer>
#include <QTextLayout>

double bareLayoutMs(const QList<QVariantMap>& posts)
{
    QElapsedTimer timer;
    timer.start();
    // Static, so only the first call pays for making the font, and that cost lands in its figure.
    static const kit::Font font = kit::Font::systemFontOfSize(18);
    int lines = 0;
    auto layOut = [&](const QString& text, double width) {
        QTextLayout layout(kit::emojiDisplayText(text), font.qfont());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere); // the rows' word wrap
        option.setUseDesignMetrics(true);
        layout.setTextOption(option);
        layout.beginLayout();
        // Each line needs its width before the next createLine, because the width decides where
        // the following line starts. An invalid line means the text is used up.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
            line.setLineWidth(width);
        layout.endLayout();
        lines += layout.lineCount();
    };
    for (const QVariantMap& post : posts) {
        const bool picture = post.contains(QStringLiteral("thumbnail_pic"));
        layOut(AppUtil::weiboDisplayText(post), picture ? 288 : 380);
        if (post.contains(QStringLiteral("retweeted_status"))) {
            const QVariantMap quoted = post.value(QStringLiteral("retweeted_status")).toMap();
            layOut(AppUtil::quotedWeiboText(quoted), quoted.contains(QStringLiteral("thumbnail_pic")) ? 278 : 350);
        }
    }
    // The volatile write makes the line count an observable result, so the layout work cannot be
    // dropped as unused.
    static volatile int sink;
    sink = sink + lines;
    return double(timer.nsecsElapsed()) / 1e6;
}

#include "core/util.h"

#include "Clock.h"
#include "Dates.h"
#include "Localization.h"
#include "Record.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

QString DecodeEntities(const QString& text)
{
    QString result = text;
    result.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    result.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    result.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    result.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return result;
}

QString convertToTime(const QString& createdAt)
{
    const QDateTime date = kit::parseServiceDate(createdAt).value_or(kit::referenceDate());
    const QDateTime now = kit::Clock::current().currentDateTime();

    const kit::CalendarDay day = kit::calendarDay(date);
    const kit::CalendarDay today = kit::calendarDay(now);
    if (day == today) {
        const double seconds = std::trunc(double(date.toMSecsSinceEpoch() - now.toMSecsSinceEpoch()) / 1000.0);
        if (seconds >= -3599 && seconds <= -1) {
            const int minutes = std::max(1, int(-seconds) / 60);
            // The format comes from the table: fill its number without printf so that no entry
            // can make it read arguments that are not there.
            return kit::localizedString(QStringLiteral("%d分钟前"))
                .replace(QStringLiteral("%d"), QString::number(minutes));
        }
        return kit::formatDate(date, kit::localizedString(QStringLiteral("'今天'HH:mm")));
    }
    const QString zhCN = QStringLiteral("zh_CN");
    if (day.year == today.year)
        return kit::formatDate(date, kit::localizedString(QStringLiteral("MMMMd'日 'HH:mm")), zhCN);
    return kit::formatDate(date, kit::localizedString(QStringLiteral("yyyy-MM-dd HH:mm")), zhCN);
}

std::int64_t getItemsLastId(const QVariantList& items)
{
    if (items.isEmpty())
        return 0;
    return kit::longLongValue(items.last().toMap().value(QStringLiteral("id")));
}

QSizeF imageSizeForMaxLength(const QSize& size, int maxLength)
{
    const float w = float(size.width());
    const float h = float(size.height());
    const float m = float(maxLength);
    if (w > h)
        return QSizeF(m, m * h / w);
    if (h > w)
        return QSizeF(m * w / h, m);
    return QSizeF(m, m);
}

QImage imageWithMaxLength(const QImage& image, int maxLength)
{
    if (image.width() < maxLength && image.height() < maxLength)
        return image;
    if (maxLength <= 0 || image.isNull())
        return QImage();
    const QSizeF size = imageSizeForMaxLength(image.size(), maxLength);
    // A bitmap has whole pixels; a side that would round to nothing keeps one so that a very
    // long, thin picture still gives a picture.
    const QSize pixels(std::max(1, int(std::lround(size.width()))), std::max(1, int(std::lround(size.height()))));
    QImage scaled(pixels, QImage::Format_ARGB32_Premultiplied);
    scaled.setDevicePixelRatio(1.0);
    scaled.fill(Qt::transparent);
    QPainter painter(&scaled);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(pixels)), image);
    painter.end();
    return scaled;
}

int calculateTextNumber(const QString& text)
{
    // Counted in halves: one UTF-16 unit on its own takes three UTF-8 bytes exactly when it is
    // U+0800 or above and not a surrogate (a surrogate alone has no UTF-8 form at all).
    int halves = 0;
    for (const QChar unit : text) {
        const char16_t u = unit.unicode();
        halves += (u >= 0x800 && !QChar::isSurrogate(u)) ? 2 : 1;
    }
    return (halves + 1) / 2;
}

QString foldedForSearch(const QString& text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString kept;
    kept.reserve(decomposed.size());
    for (QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            kept += c;
    return kept.toCaseFolded();
}

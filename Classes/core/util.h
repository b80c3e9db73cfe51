#pragma once
// Small stateless helpers shared by the screens.
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QVariantList>
#include <cstdint>

// The four entities the service leaves in post texts ("&lt;", "&gt;", "&quot;", "&amp;"),
// decoded one after the other, "&amp;" last so that "&amp;lt;" stays "&lt;".
QString DecodeEntities(const QString& text);

// The relative time shown beside a post or comment, from its "created_at" text and the
// current clock: "N分钟前" within the last hour today, "今天HH:mm" otherwise today, month name
// and day within this year, the full date before it.
QString convertToTime(const QString& createdAt);

// The id of the last record of `items`, 0 for an empty list.
std::int64_t getItemsLastId(const QVariantList& items);

// `image` scaled so that its longer side is `maxLength`; returned as it is when both sides are
// shorter. imageSizeForMaxLength is the exact (unrounded) size of the scaled picture.
QImage imageWithMaxLength(const QImage& image, int maxLength);
QSizeF imageSizeForMaxLength(const QSize& size, int maxLength);

// The length of a post in the service's units: a character that takes three bytes in UTF-8
// (the CJK range among others) counts 1, everything else half, rounded up.
int calculateTextNumber(const QString& text);

// `text` folded for matching that ignores case and diacritics: decomposed, the combining marks
// dropped, case-folded. Two texts match as "contains, ignoring case and diacritics" when the
// folded one contains the other folded.
QString foldedForSearch(const QString& text);

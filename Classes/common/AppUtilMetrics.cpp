// Row-height metrics of the post and comment lists, and the stack title bar.
#include "common/AppUtilMetrics.h"

#include "Record.h"
#include "images/Image.h"
#include "images/ImageView.h"
#include "text/Label.h"
#include "text/Text.h"
#include "views/View.h"

#include <charconv>
#include <cmath>

namespace {

constexpr int kStackTitleTag = 20110927;
constexpr double kStackTitleBarHeight = 35;

constexpr double kRowTextLimit = 1000;

const kit::Font& rowTextFont()
{
    static const kit::Font font = kit::Font::systemFontOfSize(18);
    return font;
}

// Measuring and drawing lay the text out with this one mode (and the text layer maps the
// private-use emoji the same way for both). Between words, inside a word only where it is longer
// than the line: Latin words and numbers stay whole; Chinese breaks between any two characters,
// except that closing punctuation never starts a line.
constexpr kit::LineBreakMode kRowTextWrap = kit::LineBreakMode::WordWrap;

bool hasPicture(const QVariantMap& record) { return record.contains(QStringLiteral("thumbnail_pic")); }

QString intText(int value) { return QString::number(value); }

// Lists ask every row's height at every reload, and a row's measured parts rarely change: a key
// is written (and the record detached and reallocated) only when its value does.
void keep(QVariantMap& record, const QString& key, const QVariant& value)
{
    const auto it = record.constFind(key);
    if (it == record.cend() || *it != value)
        record.insert(key, value);
}

void keepNumber(QVariantMap& record, const QString& key, int value)
{
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const auto it = record.constFind(key);
    if (it == record.cend() || it->typeId() != QMetaType::QString ||
        *static_cast<const QString*>(it->constData()) != QLatin1StringView(digits, end - digits))
        record.insert(key, intText(value));
}

// A post row's height depends on its text, whether it has a picture and its quoted post. The
// record keeps what its height was measured from under this key: the text and the quoted record
// themselves (sharing their data, so a change to either in the record makes a copy that no longer
// matches), the picture flag and the height. A list asks every height at every reload; a row
// whose parts are the very ones it was measured from answers from here, with the stored parts it
// wrote then still in place, without building its texts again.
const QString& measuredKey()
{
    static const QString key = QStringLiteral("measuredRowHeight");
    return key;
}

enum MeasuredPart { MeasuredText, MeasuredPicture, MeasuredQuoted, MeasuredHeight, MeasuredParts };

const QVariant* valueIn(const QVariantMap& record, const QString& key)
{
    const auto it = record.constFind(key);
    return it == record.cend() ? nullptr : &*it;
}

// The same value as `then`, by sharing (not by comparing contents): a text or a record taken
// from the record at measuring time and untouched since.
bool sameShared(const QVariant* now, const QVariant& then)
{
    if (!now)
        return !then.isValid();
    if (now->typeId() != then.typeId())
        return false;
    switch (now->typeId()) {
    case QMetaType::QString: {
        const auto* a = static_cast<const QString*>(now->constData());
        const auto* b = static_cast<const QString*>(then.constData());
        return a->isSharedWith(*b) && a->size() == b->size();
    }
    case QMetaType::QVariantMap:
        return static_cast<const QVariantMap*>(now->constData())
            ->isSharedWith(*static_cast<const QVariantMap*>(then.constData()));
    default: return false;
    }
}

QVariant copyOf(const QVariant* value) { return value ? *value : QVariant(); }

} // namespace

double AppUtil::rowTextHeight(const QString& text, double width)
{
    if (text.isEmpty())
        return 0;
    return kit::sizeWithFont(text, rowTextFont(), QSizeF(width, kRowTextLimit), kRowTextWrap).height();
}

void AppUtil::drawRowText(const QString& text, kit::Painter& painter, const QRectF& box)
{
    // The stored height lost the measured height's fraction: one point more holds every line
    // that was measured and never one more.
    kit::drawInRect(text, painter, QRectF(box.x(), box.y(), box.width(), box.height() + 1), rowTextFont(),
                    kRowTextWrap);
}

// Measures the row and writes its measured parts into the record.
static int measureWeiboRow(QVariantMap& record, bool pic)
{
    QVariantMap info;
    const double measured = AppUtil::rowTextHeight(AppUtil::weiboDisplayText(record), pic ? 288 : 380);
    const int textHeight = pic && measured < 100 ? 100 : int(measured);
    keepNumber(record, QStringLiteral("weiboTextHeight"), textHeight);
    if (pic)
        info.insert(QStringLiteral("weiboHasPic"), QStringLiteral("1"));
    int total = textHeight + 72;

    if (record.contains(QStringLiteral("retweeted_status"))) {
        const QVariantMap quoted = kit::rec(record, QStringLiteral("retweeted_status"));
        const bool quotedPic = hasPicture(quoted);
        const double quotedMeasured = AppUtil::rowTextHeight(AppUtil::quotedWeiboText(quoted), quotedPic ? 278 : 350);
        const int area = quotedPic && quotedMeasured < 100 ? 145 : int(quotedMeasured) + 45;
        keepNumber(record, QStringLiteral("weiboRTAreaHeight"), area);
        total += area;
        if (quotedPic)
            info.insert(QStringLiteral("weiboRTHasPic"), QStringLiteral("1"));
    }
    keep(record, QStringLiteral("calculatedInfo"), info);
    return total;
}

int AppUtil::calcHeightForWeibo(QVariantMap& record)
{
    const QVariant* text = valueIn(record, QStringLiteral("text"));
    const QVariant* quotedValue = valueIn(record, QStringLiteral("retweeted_status"));
    const bool pic = hasPicture(record);
    if (const QVariant* measured = valueIn(record, measuredKey());
        measured && measured->typeId() == QMetaType::QVariantList) {
        const auto& parts = *static_cast<const QVariantList*>(measured->constData());
        if (parts.size() == MeasuredParts && sameShared(text, parts[MeasuredText]) &&
            sameShared(quotedValue, parts[MeasuredQuoted]) && parts[MeasuredPicture].toBool() == pic)
            return parts[MeasuredHeight].toInt();
    }
    const int total = measureWeiboRow(record, pic);
    // Taken again: measuring wrote into the record, which may have moved its values.
    record.insert(measuredKey(), QVariantList{copyOf(valueIn(record, QStringLiteral("text"))), pic,
                                              copyOf(valueIn(record, QStringLiteral("retweeted_status"))), total});
    return total;
}

int AppUtil::calcHeightForMyComment(QVariantMap& record)
{
    QVariantMap info;
    // The texts as the row draws them.
    const int textHeight = int(rowTextHeight(weiboDisplayText(record), 380));
    keepNumber(record, QStringLiteral("weiboTextHeight"), textHeight);

    if (record.contains(QStringLiteral("status"))) {
        const QString replied = repliedWeiboText(kit::rec(record, QStringLiteral("status")));
        keepNumber(record, QStringLiteral("weiboRTAreaHeight"), int(rowTextHeight(replied, 350)) + 45);
        info.insert(QStringLiteral("cellHeight"), intText(myCommentRowHeight(record)));
    }
    keep(record, QStringLiteral("calculatedInfo"), info);
    return myCommentRowHeight(record);
}

int AppUtil::myCommentRowHeight(const QVariantMap& measured)
{
    return kit::intValue(measured.value(QStringLiteral("weiboTextHeight"))) +
           kit::intValue(measured.value(QStringLiteral("weiboRTAreaHeight"))) + 72;
}

void AppUtil::initStackTitleBarAtView(const std::shared_ptr<kit::View>& view)
{
    if (!view)
        return;
    const double width = view->frame().width();
    auto bar = std::make_shared<kit::View>(QRectF(0, 0, width, kStackTitleBarHeight));

    auto background = std::make_shared<kit::ImageView>(QRectF(0, 0, width, kStackTitleBarHeight));
    background->setImage(kit::Image::imageNamed(QStringLiteral("gengral_header_bg.png")));
    bar->addSubview(background);

    auto title = std::make_shared<kit::Label>(QRectF(10, 0, width - 20, kStackTitleBarHeight));
    title->setTag(kStackTitleTag);
    title->setBackgroundColor(kit::Color::clearColor());
    title->setShadowColor(kit::Color::whiteColor());
    title->setShadowOffset(QSizeF(0, 1));
    title->setTextAlignment(kit::TextAlignment::Left);
    bar->addSubview(title);

    view->addSubview(bar);
}

void AppUtil::setStackTitle(const QString& title, const std::shared_ptr<kit::View>& stackView)
{
    if (!stackView)
        return;
    if (auto label = std::dynamic_pointer_cast<kit::Label>(stackView->viewWithTag(kStackTitleTag)))
        label->setText(title);
}

// Post texts between the service's entities and the detail page's markup, on any text: decoding
// turns back exactly the four entities the service leaves ("&amp;" last, so "&amp;lt;" stays
// "&lt;") and leaves numeric and malformed references as they are; what the service escapes comes
// back whole; the page's escaping leaves no character markup would read, and undoing it gives the
// text back; the linked page text holds no markup but its own links.
#include "FuzzCheck.h"

#include <core/util.h>
#include <detail/WeiboDetailPage.h>

#include <QRegularExpression>
#include <QStringView>

namespace {

bool startsEntity(const QString& text, qsizetype at)
{
    for (const char* entity : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"})
        if (QStringView(text).mid(at).startsWith(QLatin1String(entity)))
            return true;
    return false;
}

// The markup the linking rules write, taken out: what remains must be plain escaped text.
QString withoutLinks(QString markup)
{
    static const QRegularExpression link(QStringLiteral("<a href='[^'<>\"]*'>|</a>"));
    return markup.remove(link);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    const QString decoded = DecodeEntities(text);
    FUZZ_CHECK(decoded.size() <= text.size());
    // A numeric reference cannot be part of a named one: none is lost.
    FUZZ_CHECK(decoded.count(QLatin1String("&#")) >= text.count(QLatin1String("&#")));
    FUZZ_CHECK(DecodeEntities(text.toHtmlEscaped()) == text);

    const QString escaped = WeiboDetailPage::escapeHtml(text);
    for (const QChar c : {QLatin1Char('<'), QLatin1Char('>'), QLatin1Char('"'), QLatin1Char('\'')})
        FUZZ_CHECK(!escaped.contains(c));
    for (qsizetype at = escaped.indexOf(QLatin1Char('&')); at >= 0; at = escaped.indexOf(QLatin1Char('&'), at + 1))
        FUZZ_CHECK(startsEntity(escaped, at));
    FUZZ_CHECK(WeiboDetailPage::unescapeHtml(escaped) == text);

    const QString page = withoutLinks(WeiboDetailPage::linkedText(text, QStringLiteral("http://127.0.0.1:9")));
    FUZZ_CHECK(!page.contains(QLatin1Char('<')) && !page.contains(QLatin1Char('>')) &&
               !page.contains(QLatin1Char('"')));
    return 0;
}

#include "detail/WeiboDetailPage.h"

#include "core/AppUtil.h"
#include "core/util.h"

#include "text/EmojiMapping.h"

#include <Folders.h>
#include <Record.h>
#include <net/UrlRequest.h>

#include <QFile>
#include <QRegularExpression>
#include <QUrl>

namespace WeiboDetailPage {

QString unescapeHtml(QString text)
{
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&apos;"), QLatin1String("'"));
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

namespace {

QString encoded(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

// <base>/n/<name> or <base>/k/<topic>, the name percent-encoded; empty for a base that is no web
// address.
QString siteLink(const QString& base, const char* kind, const QString& name)
{
    if (!isWebAddress(base))
        return QString();
    return escapeHtml(base + "/" + QLatin1String(kind) + "/" + encoded(name));
}

QString profileLink(const QString& base, const QString& name, const QString& inner)
{
    const QString href = siteLink(base, "n", name);
    return href.isEmpty() ? inner : "<a href='" + href + "'>" + inner + "</a>";
}

} // namespace

QString escapeHtml(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&apos;"); break;
        default: out += c;
        }
    }
    return out;
}

bool isWebAddress(const QString& address) { return kit::isWebAddress(QUrl(address, QUrl::StrictMode)); }

QString linkedText(const QString& text, const QString& base)
{
    // Addresses, @names (letters, digits, '-', '_' and the common CJK ideographs) and #topics#
    // (each to the nearest following '#'), whichever starts first.
    static const QRegularExpression links(
        QStringLiteral("(http[\\.:/A-Za-z0-9_-]*)|@([a-zA-Z0-9_\\-\\x{4e00}-\\x{9fa5}]+)|#(.+?)#"));
    // The emoticons become the standard emoji the rows draw (no font of the page has the
    // private-use code points).
    const QString escaped =
        escapeHtml(kit::emojiDisplayText(AppUtil::replaceWeiboEmotionsToEmoji(DecodeEntities(text))));
    QString out;
    qsizetype at = 0;
    auto it = links.globalMatch(escaped);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(escaped).mid(at, m.capturedStart() - at);
        at = m.capturedEnd();
        const QString whole = m.captured(0);
        if (m.capturedStart(1) >= 0) {
            out += isWebAddress(whole) ? "<a href='" + whole + "'>" + whole + "</a>" : whole;
        } else if (m.capturedStart(2) >= 0) {
            out += profileLink(base, m.captured(2), whole);
        } else {
            const QString href = siteLink(base, "k", unescapeHtml(m.captured(3)));
            out += href.isEmpty() ? whole : "<a href='" + href + "'>" + whole + "</a>";
        }
    }
    out += QStringView(escaped).mid(at);
    return out;
}

QString makeImgDivHtml(const QString& pictureUrl, const QString& loadingSrc)
{
    if (!isWebAddress(pictureUrl))
        return QString();
    const QString address = escapeHtml(pictureUrl);
    const QString gap = QStringLiteral(" \t\t\t\t\t  ");
    return "<div id='weiboThumb' style='text-align:center;'><img id=\"img_loading\" src=\"" + escapeHtml(loadingSrc) +
           "\" />" + gap + "<a href='viewpic://" + address +
           "'><img id=\"img_weibo\"  style=\"display:none\" onload='javascript:document.getElementById(\"img_loading\")"
           ".style.display=\"none\";document.getElementById(\"img_weibo\").style.display=\"block\";"
           "imgFit(\"img_weibo\",380,360);location.href=\"myweb:refreshHeight\"'" +
           gap + "onerror='javascript:document.getElementById(\"img_loading\").style.display=\"none\";'" + gap +
           "src='" + address + "' /></a></div>";
}

QString fillTemplate(const QString& templ, const QStringList& objects)
{
    QString out;
    out.reserve(templ.size() + 1024);
    int next = 0;
    for (qsizetype i = 0; i < templ.size(); ++i) {
        const QChar c = templ.at(i);
        if (c == '%' && i + 1 < templ.size()) {
            const QChar d = templ.at(i + 1);
            if (d == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (d == '@') {
                if (next < objects.size())
                    out += objects.at(next);
                ++next;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

QStringList pageObjects(const QVariantMap& status, const QString& base, const QString& loadingSrc)
{
    const QVariantMap user = kit::rec(status, QStringLiteral("user"));
    const QString name = kit::str(user, QStringLiteral("screen_name"));
    const QString avatarUrl = kit::str(user, QStringLiteral("profile_image_url"));
    const QString avatarImage =
        isWebAddress(avatarUrl) ? "<img src=\"" + escapeHtml(avatarUrl) + "\" class=\"avatar\" />" : QString();
    const QString avatar = avatarImage.isEmpty() ? QString() : profileLink(base, name, avatarImage);

    QString body = linkedText(kit::str(status, QStringLiteral("text")), base) + QStringLiteral("  ");
    body += makeImgDivHtml(kit::str(status, QStringLiteral("bmiddle_pic")), loadingSrc);

    QString quote;
    const QVariantMap quoted = kit::rec(status, QStringLiteral("retweeted_status"));
    if (!quoted.isEmpty()) {
        const QString quotedName = kit::str(kit::rec(quoted, QStringLiteral("user")), QStringLiteral("screen_name"));
        QString line = profileLink(base, quotedName, "@" + escapeHtml(quotedName)) + ": " +
                       linkedText(kit::str(quoted, QStringLiteral("text")), base);
        line += makeImgDivHtml(kit::str(quoted, QStringLiteral("bmiddle_pic")), loadingSrc);
        quote = "<div class=\"cite\"><div class=\"cite_article\">" + line + "</div></div>";
    }

    const QVariantMap source = kit::rec(status, QStringLiteral("source"));
    const QString sourceHref = kit::str(source, QStringLiteral("href"));
    const QString sourceName = escapeHtml(kit::str(source, QStringLiteral("a")));
    const QString sourceLink =
        isWebAddress(sourceHref) ? "<a href='" + escapeHtml(sourceHref) + "'>" + sourceName + "</a>" : sourceName;

    return {avatar, escapeHtml(name), escapeHtml(name), body, quote, sourceLink};
}

QString pageHtml(const QVariantMap& status, const QString& base)
{
    // Read once: the template and the loading picture, inlined (the page reads no local file).
    static const QString templ = [] {
        QFile file(kit::Folders::pathForResource(QStringLiteral("weibo"), QStringLiteral("html")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }();
    static const QString loading = [] {
        QFile file(kit::Folders::pathForResource(QStringLiteral("loading"), QStringLiteral("gif")));
        return file.open(QIODevice::ReadOnly)
                   ? QStringLiteral("data:image/gif;base64,") + QString::fromLatin1(file.readAll().toBase64())
                   : QString();
    }();
    return fillTemplate(templ, pageObjects(status, base, loading));
}

} // namespace WeiboDetailPage

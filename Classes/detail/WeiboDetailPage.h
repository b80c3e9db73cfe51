#pragma once
// The post detail's page: a status record made into the markup of the post-detail template.
// Texts from the service are text, never markup: they are decoded, emoticons mapped, then
// escaped, and only then linked (addresses, @names and #topics, in one pass over the escaped
// text, so one rule never rewrites another's markup). Every attribute value is escaped, and a link
// or a picture is made only for an http or https address with a host.
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace WeiboDetailPage {

// & < > " ' as entities (' as &apos;, which holds no '#' for the topic rule to find).
QString escapeHtml(const QString& text);
// What escapeHtml did, undone ("&amp;" last).
QString unescapeHtml(QString text);
// Whether `address` is an http or https address with a host.
bool isWebAddress(const QString& address);
// A text from the service as page markup (decoded, emoticons, escaped, linked). `base`: the web
// site's base, no trailing slash.
QString linkedText(const QString& text, const QString& base);
// The picture block for a picture address (empty when it is no web address). `loadingSrc`: the
// address of the loading picture shown until the picture has loaded.
QString makeImgDivHtml(const QString& pictureUrl, const QString& loadingSrc);
// The template with its "%@" markers replaced by `objects` in order, in one pass ("%%" is a
// percent sign); a marker inside an object is never filled.
QString fillTemplate(const QString& templ, const QStringList& objects);
// The six objects of the template for `status`.
QStringList pageObjects(const QVariantMap& status, const QString& base, const QString& loadingSrc);
// The whole page: the resource "weibo.html" filled for `status`, the loading picture inlined.
QString pageHtml(const QVariantMap& status, const QString& base);

} // namespace WeiboDetailPage

#include "CompanionApi.h"

#include "ReplyWriter.h"

#include <QRegularExpression>
#include <QXmlStreamWriter>

namespace service {

namespace {

// Writes one child of ret per field, in list order. Keys become element names without a check
// here, so callers must pass valid ones; AppConfiguration::set enforces this for keys set at run
// time.
HttpReply retReply(int status, const QList<QPair<QString, QString>>& fields)
{
    HttpReply reply;
    reply.status = status;
    reply.body = ReplyWriter::document([&](QXmlStreamWriter& w) {
        w.writeStartElement(QStringLiteral("root"));
        w.writeStartElement(QStringLiteral("ret"));
        for (const auto& [key, value] : fields)
            w.writeTextElement(key, value);
        w.writeEndElement();
        w.writeEndElement();
    });
    return reply;
}

// The status goes out twice, as the HTTP status and as text in the body: 404 gives a code element
// holding 404, followed by msg.
HttpReply refusal(int status, const QString& message)
{
    return retReply(status, {{QStringLiteral("code"), QString::number(status)}, {QStringLiteral("msg"), message}});
}

} // namespace

AppConfiguration::AppConfiguration(const QString& baseUrl) : m_baseUrl(baseUrl) { restoreDefaults(); }

bool AppConfiguration::set(const QString& rawKey, const QString& rawValue)
{
    // Keys become element names and values their text.
    static const QRegularExpression elementName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.-]*$"));
    // "alert.v2-a" passes, while "2nd" and an empty key are refused and leave the list unchanged.
    if (!elementName.match(rawKey).hasMatch())
        return false;
    const QString key = rawKey;
    // Cleaned before the emptiness tests below, so a value that cleaning leaves empty removes its
    // key too.
    const QString value = ReplyWriter::withoutCharactersXmlCannotCarry(rawValue);
    // Each key occurs once, so the first match settles the call. A changed value keeps its place
    // in the reply, and returning right after removeAt means the shifted indexes are never used.
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].first == key) {
            if (value.isEmpty())
                m_entries.removeAt(i);
            else
                m_entries[i].second = value;
            return true;
        }
    }
    // Removing a key that is not there counts as success.
    if (!value.isEmpty())
        m_entries.append({key, value});
    return true;
}

void AppConfiguration::clear() { m_entries.clear(); }

void AppConfiguration::restoreDefaults()
{
    // Replaces the whole list, so keys added through set disappear as well.
    m_entries = {
        // clang-format off
        {QStringLiteral("alert_notice"), QStringLiteral("欢迎体验演示服务：这里的帐号、微博和图片都是本机生成的演示数据。")},
        {QStringLiteral("alert_expire_interval"), QStringLiteral("86400")},
        {QStringLiteral("version"), QStringLiteral("1100")},
        {QStringLiteral("update_url"), m_baseUrl + QStringLiteral("/client")},
        {QStringLiteral("auto_follow"), QStringLiteral("1")},
        // clang-format on
    };
}

CompanionApi::CompanionApi(Store& store, AppConfiguration& configuration, QString baseUrl, int channelCount)
    : m_store(store), m_configuration(configuration), m_baseUrl(std::move(baseUrl)), m_channelCount(channelCount)
{
}

HttpReply CompanionApi::handle(const ServiceRequest& request, const QString& path)
{
    // Checked before the path, so a POST to an unknown address gets 405, not 404.
    if (request.method != "GET")
        return refusal(405, QStringLiteral("method not allowed"));
    const QString action = request.param(QStringLiteral("a"));
    // The two index.php addresses are not interchangeable: channel_list is answered only under the
    // application's own id, get_app_info only under i_app. A known path with another action falls
    // through to the 404 at the end.
    if (path == QStringLiteral("api/i_%1/index.php").arg(QLatin1String(kAppId))) {
        if (action == QLatin1String("channel_list"))
            return channelList(request);
    } else if (path == QLatin1String("api/i_app/index.php")) {
        if (action == QLatin1String("get_app_info"))
            return appInfo(request);
    } else if (path == QLatin1String("api/i_app/about_page.php")) {
        return aboutPage(request);
    }
    return refusal(404, QStringLiteral("no such request"));
}

HttpReply CompanionApi::channelList(const ServiceRequest& request)
{
    bool ok = false;
    const int page = request.param(QStringLiteral("pn")).toInt(&ok);
    // A missing pn, "abc" and 0 all end here. The version only has to be present; its value plays
    // no part in the list.
    if (!ok || page < 1 || request.param(QStringLiteral("version")).isEmpty())
        return refusal(400, QStringLiteral("pn and version are required"));
    HttpReply reply;
    reply.body = ReplyWriter::document([&](QXmlStreamWriter& w) {
        w.writeStartElement(QStringLiteral("channels"));
        // Every channel fits on the first page.
        if (page == 1) {
            // The cut to m_channelCount comes before the check for a secret, so a channel skipped
            // below is not replaced by a later one and the list can be shorter.
            for (const Channel& channel : m_store.channels().mid(0, m_channelCount)) {
                const std::optional<QString> secret = m_store.tokenSecret(channel.token);
                if (!secret)
                    continue;
                w.writeStartElement(QStringLiteral("item"));
                w.writeTextElement(QStringLiteral("id"), QString::number(channel.id));
                w.writeTextElement(QStringLiteral("title"), channel.title);
                w.writeTextElement(QStringLiteral("thumb_url"),
                                   m_baseUrl + QStringLiteral("/pic/channel/%1.jpg").arg(channel.id));
                w.writeTextElement(QStringLiteral("access_token_key"), channel.token);
                w.writeTextElement(QStringLiteral("access_token_secret"), *secret);
                w.writeEndElement();
            }
        }
        w.writeEndElement();
    });
    return reply;
}

HttpReply CompanionApi::aboutPage(const ServiceRequest& request)
{
    if (request.param(QStringLiteral("app")) != QLatin1String(kAppId))
        return refusal(404, QStringLiteral("unknown application"));
    HttpReply reply;
    reply.contentType = "text/html; charset=utf-8";
    reply.body = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>关于科凡微博</title></head>"
                                "<body style=\"font-family:sans-serif;margin:24px\"><h2>科凡微博 HD</h2>"
                                "<p>一个平板上的微博客户端。</p>"
                                "<p>这是本机演示服务提供的关于页面。</p></body></html>")
                     .toUtf8();
    return reply;
}

HttpReply CompanionApi::appInfo(const ServiceRequest& request)
{
    // The id is tested first, so a wrong id gets 404 even when the version is missing too.
    if (request.param(QStringLiteral("appid")) != QLatin1String(kAppId))
        return refusal(404, QStringLiteral("unknown application"));
    if (request.param(QStringLiteral("version")).isEmpty())
        return refusal(400, QStringLiteral("version is required"));
    return retReply(200, m_configuration.entries());
}

} // namespace service

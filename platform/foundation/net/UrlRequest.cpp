#include "UrlRequest.h"

namespace kit {

UrlRequest::UrlRequest(const QUrl& url) : m_url(url) {}

void UrlRequest::setValue(const QByteArray& value, const QByteArray& field)
{
    for (auto it = m_headers.begin(); it != m_headers.end(); ++it) {
        if (it->first.compare(field, Qt::CaseInsensitive) == 0) {
            if (value.isEmpty())
                m_headers.erase(it);
            else
                it->second = value;
            // erase() has made the iterator invalid, so the loop must end here.
            return;
        }
    }
    if (!value.isEmpty())
        m_headers.append({field, value});
}

QByteArray UrlRequest::value(const QByteArray& field) const
{
    for (const auto& header : m_headers)
        if (header.first.compare(field, Qt::CaseInsensitive) == 0)
            return header.second;
    return QByteArray();
}

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace kit

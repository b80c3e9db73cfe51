#include "timelines/ChannelWeibosViewController.h"

#include <Record.h>

ChannelWeibosViewController::ChannelWeibosViewController(const QVariantMap& channelInfo) : m_channelInfo(channelInfo)
{
    // Signed for the channel's account; the pair stays in this engine (never logged or stored).
    mEngine = std::make_unique<QXTwitterEngine>(this, QString(), QString());
    mEngine->setAccessToken(kit::OAuthToken(kit::str(channelInfo, QStringLiteral("access_token_key")),
                                            kit::str(channelInfo, QStringLiteral("access_token_secret"))));
}

QString ChannelWeibosViewController::panelTitle() const
{
    return QStringLiteral("查看频道：%1").arg(kit::str(m_channelInfo, QStringLiteral("title")));
}

QString ChannelWeibosViewController::requestFirstPage() { return mEngine->getHomeTimelineSinceID(0, 1, kPageSize); }

QString ChannelWeibosViewController::requestNextPage(quint64 maxId)
{
    return mEngine->getHomeTimelineSinceID(0, maxId, 1, kPageSize);
}

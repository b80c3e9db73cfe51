#pragma once
// The home timeline of a curated channel's account, opened by the channel grid. Its engine signs
// with the channel record's own token pair, which serves only this panel's requests.
#include "timelines/TimeLineViewController.h"

class ChannelWeibosViewController : public TimeLineViewController {
public:
    explicit ChannelWeibosViewController(const QVariantMap& channelInfo);

    const QVariantMap& channelInfo() const { return m_channelInfo; }
    void setChannelInfo(const QVariantMap& channelInfo) { m_channelInfo = channelInfo; }

protected:
    QString panelTitle() const override;
    QString requestFirstPage() override;
    QString requestNextPage(quint64 maxId) override;
    bool retapNeedsSeveralPanels() const override { return false; }
    void makeEngine() override {}

private:
    QVariantMap m_channelInfo;
};

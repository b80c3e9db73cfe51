#pragma once
// The posts of one follow group, opened by the follow-groups panel to its right.
#include "timelines/TimeLineViewController.h"

class UserGroupWeibosViewController : public TimeLineViewController {
public:
    // The opener passes nil and gives the friend-group record with setGroupInfo().
    explicit UserGroupWeibosViewController(const QVariantMap& groupInfo = QVariantMap());

    const QVariantMap& groupInfo() const { return m_groupInfo; }
    void setGroupInfo(const QVariantMap& groupInfo) { m_groupInfo = groupInfo; }

protected:
    QString panelTitle() const override;
    QString requestFirstPage() override;
    QString requestNextPage(quint64 maxId) override;
    bool refreshShowsLoading() const override { return false; }
    bool retapNeedsSeveralPanels() const override { return false; }

private:
    QString listRequest(quint64 maxId);
    QVariantMap m_groupInfo;
};

#pragma once
// A row of the follow-groups list: the group's name (or "所有关注" for the row that stands for all
// follows) and two buttons, the group's posts and its members.
#include "controls/Button.h"
#include "lists/TableViewCell.h"
#include "text/Label.h"

#include <QVariantMap>

class GroupListCellDelegate {
public:
    virtual ~GroupListCellDelegate() = default;
    virtual void onViewWeibosTouched(int row) = 0;
    virtual void onViewMembersTouched(int row) = 0;
};

class GroupListCell : public kit::TableViewCell {
public:
    enum Tag { NameTag = 3001 };

    GroupListCell(kit::TableViewCellStyle style, const QString& reuseIdentifier);

    // A friend-group record (its "name"), or an empty one for the row of all follows.
    void setInfo(const QVariantMap& info, int row);

    // Not owned; the panel that makes the cell clears it when it goes.
    GroupListCellDelegate* delegate() const { return m_delegate; }
    void setDelegate(GroupListCellDelegate* delegate) { m_delegate = delegate; }
    int row() const { return mRow; }

    const kit::LabelPtr& nameLabel() const { return m_name; }
    const kit::ButtonPtr& weibosButton() const { return m_weibos; }
    const kit::ButtonPtr& membersButton() const { return m_members; }

    void onViewWeiboOfGroup(kit::Control* sender);
    void onViewMembersOfGroup(kit::Control* sender);

private:
    kit::ButtonPtr addButton(double x, const QString& image, const QString& highlighted);

    kit::LabelPtr m_name;
    kit::ButtonPtr m_weibos, m_members;
    int mRow = 0;
    GroupListCellDelegate* m_delegate = nullptr;
};

using GroupListCellPtr = std::shared_ptr<GroupListCell>;

#pragma once
// A row of the side menu: its picture (which carries the row's title) over the unread badge.
#include "lists/TableViewCell.h"

#include <QVariantList>
#include <QVariantMap>

class MenuCell : public kit::TableViewCell {
public:
    static constexpr int kBadgeTag = 3701;
    static constexpr int kRowImageTag = 3702;

    MenuCell(kit::TableViewCellStyle style, const QString& reuseIdentifier);

    // Keeps the row and shows the badge only for the mentions row (1) or the comments row (2)
    // while its counter in `unreadNums` is above 0.
    void setInfo(const QVariantMap& unreadNums, int row);

    void setSelected(bool selected, bool animated = false) override;
    void setHighlighted(bool highlighted, bool animated = false) override;

    int row() const { return mRow; }
    bool isBadgeShown() const;
    // The name of the picture the row shows now.
    QString shownImageName() const { return m_shownImage; }

    // The menu item records, one per row of the table plus the search row that no row shows.
    static QVariantList menuItems();

private:
    void showRowImage(bool selected);

    int mRow = 0;
    QString m_shownImage;
};

#include "shell/MenuCell.h"

#include "images/ImageView.h"
#include <Record.h>

namespace {

QVariantMap menuItem(const char* title, const char* id, const char* img, const char* imgSelected, const char* height)
{
    return QVariantMap{{QStringLiteral("title"), QString::fromUtf8(title)},
                       {QStringLiteral("id"), QString::fromUtf8(id)},
                       {QStringLiteral("img"), QString::fromUtf8(img)},
                       {QStringLiteral("img_selected"), QString::fromUtf8(imgSelected)},
                       {QStringLiteral("height"), QString::fromUtf8(height)}};
}

} // namespace

QVariantList MenuCell::menuItems()
{
    return {
        menuItem("我的首页", "home_timeline", "menu_homeBtn.png", "menu_homeSel.png", "44"),
        menuItem("提到我的", "at_timeline", "menu_weiboBtn.png", "menu_weiboSel.png", "42"),
        menuItem("我的评论", "my_comments", "menu_cmtBtn.png", "menu_cmtSel.png", "42"),
        menuItem("我的分组", "my_pms", "menu_groupBtn.png", "menu_groupSel.png", "42"),
        menuItem("我的收藏", "fav_timeline", "menu_favBtn.png", "menu_favSel.png", "44"),
        menuItem("我的资料", "my_profile", "menu_profileBtn.png", "menu_profileSel.png", "44"),
        menuItem("频道", "my_profile", "menu_channelBtn.png", "menu_channelSel.png", "44"),
        menuItem("搜索", "my_profile", "menu_channelBtn.png", "menu_channelSel.png", "44"),
    };
}

MenuCell::MenuCell(kit::TableViewCellStyle style, const QString& reuseIdentifier)
    : kit::TableViewCell(style, reuseIdentifier)
{
    setSelectionStyle(kit::TableViewCellSelectionStyle::None);
    setBackgroundColor(kit::Color::clearColor());
    setOpaque(false);
    contentView()->setBackgroundColor(kit::Color::clearColor());
    contentView()->setOpaque(false);

    auto badge = std::make_shared<kit::ImageView>(kit::Image::imageNamed(QStringLiteral("weibo_tabBar_newLight.png")));
    badge->setTag(kBadgeTag);
    badge->setHidden(true);
    contentView()->addSubview(badge);

    auto rowImage = std::make_shared<kit::ImageView>(QRectF(0, 0, 292, 44));
    rowImage->setTag(kRowImageTag);
    contentView()->addSubview(rowImage);
}

void MenuCell::setInfo(const QVariantMap& unreadNums, int row)
{
    mRow = row;
    kit::ViewPtr badge = contentView()->viewWithTag(kBadgeTag);
    bool shown = false;
    if (row == 1)
        shown = kit::intValue(unreadNums.value(QStringLiteral("mentions"))) > 0;
    else if (row == 2)
        shown = kit::intValue(unreadNums.value(QStringLiteral("comments"))) > 0;
    if (badge)
        badge->setHidden(!shown);
    showRowImage(isSelected() || isHighlighted());
}

bool MenuCell::isBadgeShown() const
{
    kit::ViewPtr badge = contentView()->viewWithTag(kBadgeTag);
    return badge && !badge->isHidden();
}

void MenuCell::setSelected(bool selected, bool animated)
{
    kit::TableViewCell::setSelected(selected, animated);
    // A selected row keeps its selected picture when its highlight ends.
    showRowImage(selected || isHighlighted());
}

void MenuCell::setHighlighted(bool highlighted, bool animated)
{
    kit::TableViewCell::setHighlighted(highlighted, animated);
    showRowImage(highlighted || isSelected());
}

void MenuCell::showRowImage(bool selected)
{
    static const QVariantList menus = menuItems();
    if (mRow < 0 || mRow >= menus.size())
        return;
    const QVariantMap item = menus.at(mRow).toMap();
    const QString name = kit::str(item, selected ? QStringLiteral("img_selected") : QStringLiteral("img"));
    if (name == m_shownImage)
        return;
    m_shownImage = name;
    if (auto rowImage = std::dynamic_pointer_cast<kit::ImageView>(contentView()->viewWithTag(kRowImageTag)))
        rowImage->setImage(kit::Image::imageNamed(name));
}

#include "groups/GroupListCell.h"

#include "images/Image.h"

#include <Record.h>

GroupListCell::GroupListCell(kit::TableViewCellStyle style, const QString& reuseIdentifier)
    : kit::TableViewCell(style, reuseIdentifier)
{
    m_name = std::make_shared<kit::Label>(QRectF(10, 10, 200, 30));
    m_name->setTag(NameTag);
    m_name->setFont(kit::Font::boldSystemFontOfSize(16));
    m_name->setTextColor(kit::Color::blackColor());
    m_name->setHighlightedTextColor(kit::Color::whiteColor());
    m_name->setBackgroundColor(kit::Color::clearColor());
    contentView()->addSubview(m_name);

    m_weibos = addButton(310, QStringLiteral("group_cell_weiboBtn.png"), QStringLiteral("group_cell_weiboActive.png"));
    m_weibos->addTarget(
        this, [this](kit::Control* sender) { onViewWeiboOfGroup(sender); }, kit::ControlEventTouchUpInside);
    m_members =
        addButton(390, QStringLiteral("group_cell_memberBtn.png"), QStringLiteral("group_cell_memberActive.png"));
    m_members->addTarget(
        this, [this](kit::Control* sender) { onViewMembersOfGroup(sender); }, kit::ControlEventTouchUpInside);
}

kit::ButtonPtr GroupListCell::addButton(double x, const QString& image, const QString& highlighted)
{
    auto button = std::make_shared<kit::Button>(QRectF(x, 8, 63, 35), kit::ButtonType::Custom);
    button->setImage(kit::Image::imageNamed(image), kit::ControlStateNormal);
    button->setImage(kit::Image::imageNamed(highlighted), kit::ControlStateHighlighted);
    contentView()->addSubview(button);
    return button;
}

void GroupListCell::setInfo(const QVariantMap& info, int row)
{
    mRow = row;
    m_name->setText(info.isEmpty() ? QStringLiteral("所有关注") : kit::str(info, QStringLiteral("name")));
}

void GroupListCell::onViewWeiboOfGroup(kit::Control*)
{
    if (m_delegate)
        m_delegate->onViewWeibosTouched(mRow);
}

void GroupListCell::onViewMembersOfGroup(kit::Control*)
{
    if (m_delegate)
        m_delegate->onViewMembersTouched(mRow);
}

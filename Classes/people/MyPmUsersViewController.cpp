#include "people/MyPmUsersViewController.h"

#include "cells/ItemCell.h"
#include "core/AppVars.h"
#include "people/ProfileWeiboViewController.h"
#include "shell/StackScrollViewController.h"

MyPmUsersViewController::~MyPmUsersViewController()
{
    if (mEngine)
        mEngine->closeAllConnections();
    mEngine.reset();
}

void MyPmUsersViewController::viewDidLoad()
{
    const kit::ViewPtr& panel = view();
    panel->setFrame(QRectF(0, 0, kPanelWidth, panel->frame().height()));
    mItems.clear();
    AppVars* vars = AppVars::standardVars();
    mEngine = std::make_unique<QXTwitterEngine>(this, vars->accessTokenKey(), vars->accessTokenSecret());
    mEngine->getDirectMessagesUserListWithCursor(0, kCount);
}

bool MyPmUsersViewController::answers(Callback callback) const { return callback == Callback::usersInfoReceived; }

void MyPmUsersViewController::usersInfoReceived(const QVariantList& users, const QString&)
{
    mItems.append(users);
    tableView()->reloadData();
}

int MyPmUsersViewController::numberOfRowsInSection(kit::TableView&, int) { return int(mItems.size()); }

double MyPmUsersViewController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath&)
{
    return UserCell::kRowHeight;
}

kit::TableViewCellPtr MyPmUsersViewController::tableviewCellWithReuseIdentifier(const QString& identifier)
{
    return m_cells.make(identifier, this);
}

void MyPmUsersViewController::configureCell(kit::TableViewCell& cell, const kit::IndexPath& indexPath)
{
    if (auto* userCell = dynamic_cast<UserCell*>(&cell);
        userCell && indexPath.row >= 0 && indexPath.row < mItems.size())
        userCell->setInfo(mItems.at(indexPath.row).toMap(), indexPath.row);
}

kit::TableViewCellPtr MyPmUsersViewController::cellForRowAtIndexPath(kit::TableView& tableView,
                                                                     const kit::IndexPath& indexPath)
{
    return itemCellForRow(*this, tableView, indexPath);
}

void MyPmUsersViewController::didSelectRowAtIndexPath(kit::TableView&, const kit::IndexPath& indexPath)
{
    auto stack = AppVars::standardVars()->stackScrollViewController();
    if (!stack || indexPath.row < 0 || indexPath.row >= mItems.size())
        return;
    stack->addViewInSlider(std::make_shared<ProfileWeiboViewController>(mItems.at(indexPath.row).toMap()), this, false);
}

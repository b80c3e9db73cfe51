#include "settings/EditProfileViewController.h"

#include "core/Accounts.h"
#include "core/CacheManager.h"
#include "settings/SettingsViewController.h"

#include "presentation/MessageCenter.h"
#include "presentation/NavigationController.h"
#include <Record.h>

EditProfileViewController::EditProfileViewController(const QVariantMap& userInfo)
    : kit::TableViewController(kit::TableViewStyle::Grouped), m_userInfo(userInfo)
{
}

void EditProfileViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    setTitle(QStringLiteral("编辑帐号"));
    navigationItem().setTitle(QStringLiteral("编辑帐号"));
}

int EditProfileViewController::numberOfRowsInSection(kit::TableView&, int) { return 1; }

kit::TableViewCellPtr EditProfileViewController::cellForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath&)
{
    kit::TableViewCellPtr cell = tableView.dequeueReusableCellWithIdentifier(QStringLiteral("Cell"));
    if (!cell)
        cell = std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::Default, QStringLiteral("Cell"));
    cell->textLabel()->setText(
        QStringLiteral("移除这个帐号 (%1)").arg(kit::str(m_userInfo, QStringLiteral("screen_name"))));
    return cell;
}

void EditProfileViewController::didSelectRowAtIndexPath(kit::TableView&, const kit::IndexPath&) { removeAccount(); }

void EditProfileViewController::removeAccount()
{
    const QString id = kit::str(m_userInfo, QStringLiteral("id"));
    const bool wasCurrent = Accounts::isCurrent(QVariantMap{{QStringLiteral("info"), m_userInfo}});
    CacheManager* accounts = Accounts::list();
    if (!accounts->deleteItem(id)) {
        // Still listed and still stored: the screen stays, the user is told.
        kit::MessageCenter::defaultCenter().showMessage(Accounts::notRemovedMessage());
        return;
    }
    if (!wasCurrent) {
        // Back to the settings, which takes the shorter list as it shows again.
        if (auto* navigation = dynamic_cast<kit::NavigationController*>(parentViewController()))
            navigation->popViewControllerAnimated(true);
        return;
    }
    // The newest remaining account takes over; without one (or without its token pair) nobody
    // is logged in.
    const QVariantList& rest = accounts->getItems();
    if (rest.isEmpty() || !Accounts::makeCurrent(rest.first().toMap()))
        Accounts::signOut();
    SettingsViewController::endWithLoginChange(*this);
}

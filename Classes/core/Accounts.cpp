#include "core/Accounts.h"

#include "core/AppUtil.h"
#include "core/AppVars.h"
#include "core/CacheManager.h"

#include <Record.h>

namespace {
const QString kId = QStringLiteral("id");
const QString kInfo = QStringLiteral("info");
const QString kTokenKey = QStringLiteral("accessTokenKey");
const QString kTokenSecret = QStringLiteral("accessTokenSecret");
} // namespace

namespace Accounts {

CacheManager* list() { return CacheManager::getManager(QStringLiteral("WEIBO_ACCOUNTS")); }

bool signIn(const QVariantMap& user, const kit::OAuthToken& token)
{
    AppVars* vars = AppVars::standardVars();
    vars->setAccessTokenKey(token.key());
    vars->setAccessTokenSecret(token.secret());
    vars->setUserInfo(user);

    QVariantMap account;
    account.insert(kId, kit::str(user, kId));
    account.insert(kInfo, vars->userInfo());
    account.insert(kTokenKey, vars->accessTokenKey());
    account.insert(kTokenSecret, vars->accessTokenSecret());
    return list()->addItem(account);
}

bool makeCurrent(const QVariantMap& item)
{
    const QVariantMap info = item.value(kInfo).toMap();
    if (info.isEmpty() || !item.contains(kTokenKey) || !item.contains(kTokenSecret))
        return false;
    AppVars* vars = AppVars::standardVars();
    vars->setUserInfo(info);
    vars->setAccessTokenKey(kit::str(item, kTokenKey));
    vars->setAccessTokenSecret(kit::str(item, kTokenSecret));
    AppUtil::storeUserLoginInfo();
    return true;
}

void signOut()
{
    AppVars* vars = AppVars::standardVars();
    vars->setUserInfo(QVariantMap());
    vars->setAccessTokenKey(QString());
    vars->setAccessTokenSecret(QString());
    AppUtil::storeUserLoginInfo();
}

QString loginFailedMessage() { return QStringLiteral("登录失败，请确认您的用户名和密码是否输入正确"); }

QString listNotSavedMessage() { return QStringLiteral("帐号列表无法保存，请检查磁盘空间"); }

QString notRemovedMessage() { return QStringLiteral("帐号列表无法保存，帐号没有移除，请检查磁盘空间"); }

bool isCurrent(const QVariantMap& item)
{
    const QString current = kit::str(AppVars::standardVars()->userInfo(), kId);
    return !current.isEmpty() && kit::str(item.value(kInfo).toMap(), kId) == current;
}

} // namespace Accounts

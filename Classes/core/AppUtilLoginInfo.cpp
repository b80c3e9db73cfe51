#include "core/AppUtil.h"

#include "CredentialStore.h"
#include "UserDefaults.h"
#include "core/AppVars.h"

namespace {
const QString kUserInfoKey = QStringLiteral("appUserLoginInfo");
const QString kTokenKeyItem = QStringLiteral("accessTokenKey");
const QString kTokenSecretItem = QStringLiteral("accessTokenSecret");

void storeOrRemove(const QString& item, const QString& value)
{
    if (value.isNull())
        kit::CredentialStore::removeItem(item);
    else
        kit::CredentialStore::setItem(item, value);
}
} // namespace

bool AppUtil::storeUserLoginInfo()
{
    AppVars* vars = AppVars::standardVars();
    auto& defaults = kit::UserDefaults::standard();
    if (vars->hasUserInfo())
        defaults.setObject(vars->userInfo(), kUserInfoKey);
    else
        defaults.removeObject(kUserInfoKey);
    storeOrRemove(kTokenKeyItem, vars->accessTokenKey());
    storeOrRemove(kTokenSecretItem, vars->accessTokenSecret());
    return defaults.synchronize();
}

QString AppUtil::loginInfoNotSavedMessage() { return QStringLiteral("登录信息无法保存，请检查磁盘空间"); }

void AppUtil::restoreUserLoginInfo()
{
    AppVars* vars = AppVars::standardVars();
    const QVariant info = kit::UserDefaults::standard().objectForKey(kUserInfoKey);
    vars->setUserInfo(info.typeId() == QMetaType::QVariantMap ? info.toMap() : QVariantMap());
    vars->setAccessTokenKey(kit::CredentialStore::item(kTokenKeyItem).value_or(QString()));
    vars->setAccessTokenSecret(kit::CredentialStore::item(kTokenSecretItem).value_or(QString()));
}

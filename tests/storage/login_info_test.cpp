#include "CredentialStore.h"
#include "TempHome.h"
#include "UserDefaults.h"
#include "core/AppUtil.h"
#include "core/AppVars.h"

#include <gtest/gtest.h>

// A static initialiser runs this before main(), so the folders are redirected before a test first
// touches the user defaults.
TESTSUPPORT_TEMP_HOME;

namespace {
void forgetState()
{
    AppVars* v = AppVars::standardVars();
    v->setUserInfo({});
    v->setAccessTokenKey(QString());
    v->setAccessTokenSecret(QString());
    kit::UserDefaults::standard().reload(); // as after a restart
}
} // namespace

TEST(LoginInfo, IsStoredUnderItsThreeNames)
{
    // The record in the user defaults, each token part in the credential store.
    AppVars* v = AppVars::standardVars();
    const QVariantMap user{{"id", "1000000002"}, {"screen_name", QStringLiteral("演示用户")}};
    v->setUserInfo(user);
    v->setAccessTokenKey("tk-123");
    v->setAccessTokenSecret("ts-456");
    AppUtil::storeUserLoginInfo();
    kit::UserDefaults::standard().reload();
    EXPECT_EQ(kit::UserDefaults::standard().objectForKey("appUserLoginInfo").toMap(), user);
    EXPECT_EQ(kit::CredentialStore::item("accessTokenKey"), std::optional<QString>("tk-123"));
    EXPECT_EQ(kit::CredentialStore::item("accessTokenSecret"), std::optional<QString>("ts-456"));
    // Storing with no user set removes the saved login, so the following tests do not start with
    // this one's tokens.
    forgetState();
    AppUtil::storeUserLoginInfo();
}

TEST(LoginInfo, StoredLoginComesBackAfterARestart)
{
    AppVars* v = AppVars::standardVars();
    // clang-format off
    const QVariantMap user{{"id", "1000000002"}, {"screen_name", QStringLiteral("演示用户")},
                           {"status", QVariantMap{{"text", "hi"}}}};
    // clang-format on
    v->setUserInfo(user);
    v->setAccessTokenKey("tk-123");
    v->setAccessTokenSecret("ts-456");
    AppUtil::storeUserLoginInfo();
    // Without this the checks below would pass on the values still in memory, even if nothing had
    // been restored.
    forgetState();

    AppUtil::restoreUserLoginInfo();
    EXPECT_EQ(v->userInfo(), user);
    EXPECT_EQ(v->accessTokenKey(), "tk-123");
    EXPECT_EQ(v->accessTokenSecret(), "ts-456");
    EXPECT_FALSE(testsupport::allFileBytes().contains("ts-456")) << "a token secret reached a file";
}

TEST(LoginInfo, StoringWhileNobodyIsLoggedInRemovesEverything)
{
    AppVars* v = AppVars::standardVars();
    v->setUserInfo(QVariantMap{{"id", "1"}});
    v->setAccessTokenKey("k");
    v->setAccessTokenSecret("s");
    AppUtil::storeUserLoginInfo();

    forgetState();
    AppUtil::storeUserLoginInfo();
    EXPECT_FALSE(kit::CredentialStore::item("accessTokenKey").has_value());
    EXPECT_FALSE(kit::CredentialStore::item("accessTokenSecret").has_value());

    v->setAccessTokenKey("stale"); // restore must overwrite, not keep
    forgetState();
    AppUtil::restoreUserLoginInfo();
    EXPECT_FALSE(v->hasUserInfo());
    // Null, not merely empty: a token that was never stored comes back as a default QString.
    EXPECT_TRUE(v->accessTokenKey().isNull());
    EXPECT_TRUE(v->accessTokenSecret().isNull());
}

#include "CredentialStore.h"
#include "TempHome.h"

#include <QUuid>
#include <gtest/gtest.h>

TESTSUPPORT_TEMP_HOME;

namespace {
bool expectKeyring()
{
    return qEnvironmentVariableIsSet("CORVANE_REQUIRE_KEYRING") &&
           !qEnvironmentVariableIsSet("CORVANE_EXPECT_NO_KEYRING");
}
} // namespace

TEST(CredentialStore, AddReadReplaceDelete)
{
    const QString name = "test-item-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString secret = "s3cret-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    EXPECT_FALSE(kit::CredentialStore::item(name).has_value());
    ASSERT_TRUE(kit::CredentialStore::setItem(name, secret));
    EXPECT_EQ(kit::CredentialStore::item(name).value_or(QString()), secret);
    ASSERT_TRUE(kit::CredentialStore::setItem(name, secret + "2"));
    EXPECT_EQ(kit::CredentialStore::item(name).value_or(QString()), secret + "2");
    EXPECT_TRUE(kit::CredentialStore::removeItem(name));
    EXPECT_FALSE(kit::CredentialStore::item(name).has_value());
    EXPECT_TRUE(kit::CredentialStore::removeItem(name)); // removing what is not there is fine

    if (qEnvironmentVariableIsSet("CORVANE_EXPECT_NO_KEYRING")) {
        EXPECT_FALSE(kit::CredentialStore::usesKeyring());
    } else if (expectKeyring()) {
        EXPECT_TRUE(kit::CredentialStore::usesKeyring()) << "the test session's keyring did not answer";
    }
}

TEST(CredentialStore, SecretsNeverReachAFile)
{
    const QString secret = "never-on-disk-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    ASSERT_TRUE(kit::CredentialStore::setItem("disk-check", secret));
    EXPECT_FALSE(testsupport::allFileBytes().contains(secret.toUtf8()));
    kit::CredentialStore::removeItem("disk-check");
}

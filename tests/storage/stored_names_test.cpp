// Existing users' files and keyring items carry the names below; the application must still find
// them under the names its program sets on the application object.
#include "CredentialStore.h"
#include "Folders.h"
#include "Settings.h"
#include "TempHome.h"

#include <QUuid>
#include <gtest/gtest.h>

#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

TESTSUPPORT_TEMP_HOME;

namespace {

QString xdg(const char* name) { return qEnvironmentVariable(name); }

// The schema and attributes every stored token has had, written out by hand.
const SecretSchema* storedSchema()
{
    static const SecretSchema s = {"org.corvane.hd.Credential",
                                   SECRET_SCHEMA_NONE,
                                   {
                                       {"application", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {"name", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                   },
                                   0,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr};
    return &s;
}

} // namespace

TEST(StoredNames, FoldersAndSettingsFileKeepTheirPaths)
{
    EXPECT_EQ(kit::Folders::documents(), xdg("XDG_DATA_HOME") + "/corvane-hd/Documents");
    EXPECT_EQ(kit::Folders::caches(), xdg("XDG_CACHE_HOME") + "/corvane-hd");
    EXPECT_EQ(kit::Folders::config(), xdg("XDG_CONFIG_HOME") + "/corvane-hd");

    qunsetenv("CORVANE_SETTINGS");
    EXPECT_EQ(kit::Settings::filePath(), xdg("XDG_CONFIG_HOME") + "/corvane-hd/settings.ini");
    qputenv("CORVANE_SETTINGS", "/tmp/elsewhere.ini");
    EXPECT_EQ(kit::Settings::filePath(), "/tmp/elsewhere.ini");
    qunsetenv("CORVANE_SETTINGS");
}

TEST(StoredNames, KeyringItemsWrittenBeforeAreFoundAndNewOnesReadTheSame)
{
    const QByteArray name = "stored-names-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8();
    GError* error = nullptr;
    const gboolean stored =
        secret_password_store_sync(storedSchema(), SECRET_COLLECTION_DEFAULT, "an earlier item", "old-secret", nullptr,
                                   &error, "application", "corvane-hd", "name", name.constData(), nullptr);
    if (!stored || error) {
        if (error)
            g_error_free(error);
        if (qEnvironmentVariableIsSet("CORVANE_REQUIRE_KEYRING"))
            FAIL() << "the test session's keyring did not answer";
        GTEST_SKIP() << "no keyring in this session";
    }
    EXPECT_EQ(kit::CredentialStore::item(QString::fromUtf8(name)).value_or(QString()), "old-secret");

    ASSERT_TRUE(kit::CredentialStore::setItem(QString::fromUtf8(name), "new-secret"));
    gchar* read = secret_password_lookup_sync(storedSchema(), nullptr, &error, "application", "corvane-hd", "name",
                                              name.constData(), nullptr);
    ASSERT_EQ(error, nullptr);
    ASSERT_NE(read, nullptr) << "a new item is not stored under the earlier schema and attributes";
    EXPECT_STREQ(read, "new-secret");
    secret_password_free(read);
    EXPECT_TRUE(kit::CredentialStore::removeItem(QString::fromUtf8(name)));
}

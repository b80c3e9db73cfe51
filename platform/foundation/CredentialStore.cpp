#include "CredentialStore.h"
#include "AppIdentity.h"

#include "Log.h"
#include "NotificationCenter.h"

#include <QHash>
// glib uses "signals" as a member name; Qt defines it as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

namespace kit::CredentialStore {

namespace {

const SecretSchema* schema()
{
    static const QByteArray name = AppIdentity::keyringSchema().toUtf8();
    static const SecretSchema s = {name.constData(),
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

// The items' application attribute: the application name.
QByteArray application() { return AppIdentity::folderName().toUtf8(); }

struct Store {
    bool keyring = true;
    QHash<QString, QString> memory;
};

Store& store()
{
    static Store s;
    return s;
}

// The keyring failed: keep this run's items in memory from now on.
void fallBack(GError* error)
{
    Store& s = store();
    if (s.keyring) {
        s.keyring = false;
        logOnce("credential-store",
                QStringLiteral("No keyring answers (%1); credentials are kept in memory for this run only")
                    .arg(QString::fromUtf8(error && error->message ? error->message : "unknown error")));
        NotificationCenter::defaultCenter().postNotification(kKeyringLostNotification);
    }
    if (error)
        g_error_free(error);
}

} // namespace

bool usesKeyring() { return store().keyring; }

bool setItem(const QString& name, const QString& value)
{
    Store& s = store();
    if (s.keyring) {
        const QByteArray n = name.toUtf8();
        const QByteArray v = value.toUtf8();
        const QByteArray label = AppIdentity::displayName().toUtf8() + ": " + n;
        GError* error = nullptr;
        const gboolean ok = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.constData(),
                                                       v.constData(), nullptr, &error, "application",
                                                       application().constData(), "name", n.constData(), nullptr);
        if (ok && !error)
            return true;
        fallBack(error);
    }
    s.memory.insert(name, value);
    return true;
}

std::optional<QString> item(const QString& name)
{
    Store& s = store();
    if (s.keyring) {
        const QByteArray n = name.toUtf8();
        GError* error = nullptr;
        gchar* secret = secret_password_lookup_sync(schema(), nullptr, &error, "application", application().constData(),
                                                    "name", n.constData(), nullptr);
        if (!error) {
            if (!secret)
                return std::nullopt;
            QString value = QString::fromUtf8(secret);
            secret_password_free(secret);
            return value;
        }
        fallBack(error);
    }
    auto it = s.memory.constFind(name);
    if (it == s.memory.constEnd())
        return std::nullopt;
    return it.value();
}

bool removeItem(const QString& name)
{
    Store& s = store();
    s.memory.remove(name);
    if (s.keyring) {
        const QByteArray n = name.toUtf8();
        GError* error = nullptr;
        secret_password_clear_sync(schema(), nullptr, &error, "application", application().constData(), "name",
                                   n.constData(), nullptr);
        if (!error)
            return true;
        fallBack(error);
    }
    return true;
}

} // namespace kit::CredentialStore

#pragma once
// Small secret text items by name in the desktop's keyring (Secret Service), synchronously.
// When no keyring answers, items live in memory for this run only and the log says so once;
// they are never written to a file and never logged.
#include <QString>
#include <optional>

namespace kit::CredentialStore {

// False only when the item could not be kept at all.
bool setItem(const QString& name, const QString& value);
// No value when there is no such item.
std::optional<QString> item(const QString& name);
// True when the item is gone afterwards (also when there was none).
bool removeItem(const QString& name);

// Whether items currently go to the desktop's keyring (false: memory only for this run).
bool usesKeyring();

// Posted once, when the keyring stops answering (at start or during the run) and items go to
// memory from then on, so the application can tell the user.
inline const QString kKeyringLostNotification = QStringLiteral("kitCredentialStoreKeyringLost");

} // namespace kit::CredentialStore

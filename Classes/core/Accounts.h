#pragma once
// The accounts list's items and the current account: what the login panel and the settings'
// account screens share. An item holds "id", "info" (the user record) and the token pair.
#include <net/OAuth.h>

#include <QString>
#include <QVariantMap>

class CacheManager;

namespace Accounts {

// The accounts list ("WEIBO_ACCOUNTS").
CacheManager* list();

// A login proven by its user record: the record and its pair become the application's current
// account, and the account goes to the front of the accounts list (a listed one is refreshed in
// place).
// False when the accounts list could not be written (the login holds for this run).
bool signIn(const QVariantMap& user, const kit::OAuthToken& token);

// Makes the item's account current in the application state and stores the login info; false,
// with nothing changed, when the item has no token pair (its keyring entry is gone).
bool makeCurrent(const QVariantMap& item);
// Nobody logged in: the application state cleared and the login info removed.
void signOut();

// The short text shown when the service refused a login's user name or password.
QString loginFailedMessage();
// The short texts shown when the accounts list could not be written (a full disk), after a login
// and after a removal that therefore did not happen.
QString listNotSavedMessage();
QString notRemovedMessage();

// Whether the item is the current account (its user record's id is the current user's).
bool isCurrent(const QVariantMap& item);

} // namespace Accounts

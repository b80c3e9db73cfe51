#pragma once
// What the platform knows of the application it runs in: the names its program sets on the
// application object (QCoreApplication's application name, organisation name and domain, and the
// display name of a GUI application) before anything reads them.
#include <QString>

namespace kit::AppIdentity {

// The folder below the desktop's data, cache and config locations: the application name.
QString folderName();
// The keyring schema of the credential store: the organisation domain reversed, then
// ".Credential" ("hd.example.org" gives "org.example.hd.Credential").
QString keyringSchema();
// The name shown to the user: the GUI application's display name, else the application name.
QString displayName();
// The value of the application's environment variable `what`: $<ORGANISATION>_<WHAT>, the
// organisation name in capitals ("Example" and "SETTINGS" read $EXAMPLE_SETTINGS). Empty when
// no organisation is set.
QString environment(const char* what);

} // namespace kit::AppIdentity

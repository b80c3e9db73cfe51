#pragma once
// The application's configuration: the values compiled in, and the settings that the user's
// configuration file may override (their defaults are the local stand-in service's values).
#include <QString>

namespace AppConfig {

// --- compiled in ---------------------------------------------------------------------------
// Who the application is: its folders (<XDG location>/corvane-hd), its keyring items (schema
// org.corvane.hd.Credential, attribute application=corvane-hd) and its environment variables
// ($CORVANE_SETTINGS, $CORVANE_RESOURCES, $CORVANE_SCREENSHOT) follow from these names, which
// existing users' files and keyring items carry: never change them.
inline constexpr const char* applicationName = "corvane-hd";
inline constexpr const char* organizationName = "Corvane";
inline constexpr const char* organizationDomain = "hd.corvane.org";
inline constexpr const char* applicationDisplayName = "Corvane HD";
// Sets the names above on the application object (before it is made, or before anything reads a
// folder, a setting or the keyring). The display name is set by the program's GUI entry.
void applyApplicationIdentity();

// The companion service's name for this application and the client's version code.
inline constexpr const char* companionAppId = "vevuzudivediz_ez";
inline constexpr const char* clientVersionCode = "1100";
// The version shown to the user.
inline constexpr const char* clientVersion = "1.1.0";
// The screen name of the client's official account (feedback posts are addressed to it).
inline constexpr const char* officialAccountName = "科凡微博客户端";
// The search call, below the search host.
inline constexpr const char* searchPath = "2/search/statuses.json";
// What the service engine says about itself in its request headers.
inline constexpr const char* engineClientName = "QXTwitterEngine";
inline constexpr const char* engineClientVersion = "1.0";
inline constexpr const char* engineSourceToken = "qxtwitterengine";
inline constexpr const char* engineVersion = "1.0.8";
// The largest reply body the service engine and the companion client read; a longer reply fails
// its request while it comes in.
inline constexpr qint64 maxReplyBytes = 16 * 1024 * 1024;

// --- settings --------------------------------------------------------------------------------
QString appKey();            // service/appKey
QString appSecret();         // service/appSecret
QString apiHost();           // service/apiHost: host[:port] of the API
QString searchHost();        // service/searchHost
QString companionBaseUrl();  // service/companionBaseUrl, https, with a trailing slash
QString clientHomeUrl();     // service/clientHomeUrl
QString officialAccountId(); // service/officialAccountId, decimal text
QString reporterKey();       // reporter/key
// service/caFile: a PEM file whose certificates https loads trust besides the system's (the
// stand-in's certificate, <its data folder>/tls/cert.pem); none unless the setting names one.
QString caFile();
// Hands caFile() to the URL loading; called at start and whenever the settings were reloaded.
void applyTrustedCaFile();
// service/webSiteBase: the service's public web site, no trailing slash (profile links are
// <base>/n/<screen name>, topic links <base>/k/<topic>).
QString webSiteBase();
// service/appStoreHost: the host of the platform's app store, whose links the web viewer offers
// to open outside instead of showing them.
QString appStoreHost();
// "http://<search host>/<search path>": the one whole address the engine accepts as a path.
QString searchAddress();

} // namespace AppConfig

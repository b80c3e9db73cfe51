#pragma once
// The one application-state object: who is logged in, the stacked-panel container and the
// companion service's last configuration. Made on first use, kept for the life of the process.
#include <QString>
#include <QVariantMap>
#include <memory>

class StackScrollViewController;

class AppVars {
public:
    static AppVars* standardVars();

    std::shared_ptr<StackScrollViewController> stackScrollViewController() const { return m_stack; }
    void setStackScrollViewController(std::shared_ptr<StackScrollViewController> c) { m_stack = std::move(c); }

    // A null QString means "nil": nobody logged in.
    QString accessTokenKey() const { return m_accessTokenKey; }
    void setAccessTokenKey(const QString& key) { m_accessTokenKey = key; }
    QString accessTokenSecret() const { return m_accessTokenSecret; }
    void setAccessTokenSecret(const QString& secret) { m_accessTokenSecret = secret; }

    // The current user record; an empty map means nil. Kept as the object's own copy, so later
    // changes to the caller's record do not reach it.
    QVariantMap userInfo() const { return m_userInfo; }
    void setUserInfo(const QVariantMap& info) { m_userInfo = info; }
    bool hasUserInfo() const { return !m_userInfo.isEmpty(); }

    QVariantMap confs() const { return m_confs; }
    void setConfs(const QVariantMap& confs) { m_confs = confs; }

private:
    AppVars() = default;
    std::shared_ptr<StackScrollViewController> m_stack;
    QString m_accessTokenKey;
    QString m_accessTokenSecret;
    QVariantMap m_userInfo;
    QVariantMap m_confs;
};

#include "shell/StorageNotices.h"

#include <CredentialStore.h>
#include <StoredFiles.h>

#include "presentation/MessageCenter.h"

#include <QFileInfo>
#include <QVariantMap>
#include <utility>

StorageNotices::StorageNotices()
{
    auto& center = kit::NotificationCenter::defaultCenter();
    m_setAside = center.addObserver(kit::StoredFiles::kSetAsideNotification, [this](const QVariant& object) {
        const QVariantMap file = object.toMap();
        show(setAsideMessage(file.value(QStringLiteral("path")).toString(),
                             file.value(QStringLiteral("keptAs")).toString()));
    });
    m_keyringLost = center.addObserver(kit::CredentialStore::kKeyringLostNotification,
                                       [this](const QVariant&) { show(keyringLostMessage()); });
}

void StorageNotices::windowIsReady()
{
    m_ready = true;
    for (const QString& message : std::exchange(m_waiting, {}))
        show(message);
}

QString StorageNotices::setAsideMessage(const QString& path, const QString& keptAs)
{
    const QString name = QFileInfo(path).fileName();
    if (keptAs.isEmpty())
        return QStringLiteral("文件 %1 无法读取，现使用默认内容").arg(name);
    return QStringLiteral("文件 %1 无法读取，已另存为 %2，现使用默认内容").arg(name, QFileInfo(keptAs).fileName());
}

QString StorageNotices::keyringLostMessage() { return QStringLiteral("无法使用钥匙环，登录信息只在本次运行中保留"); }

void StorageNotices::show(const QString& message)
{
    if (!m_ready) {
        m_waiting << message;
        return;
    }
    kit::MessageCenter::defaultCenter().showMessage(message);
}

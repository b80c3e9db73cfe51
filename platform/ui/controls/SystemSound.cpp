#include "controls/SystemSound.h"
#include "Log.h"

#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace kit {

std::unique_ptr<SystemSound> SystemSound::createWithContentsOfFile(const QString& path)
{
    if (path.isEmpty())
        return nullptr;
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return nullptr;
    return std::unique_ptr<SystemSound>(new SystemSound(info.absoluteFilePath()));
}

SystemSound::SystemSound(const QString& path) : m_path(path)
{
    // The effect loads in the background; an error found then makes the sound absent.
    m_effect = std::make_unique<QSoundEffect>();
    QObject::connect(m_effect.get(), &QSoundEffect::statusChanged, m_effect.get(), [this] {
        if (m_effect->status() == QSoundEffect::Error && !m_failed) {
            m_failed = true;
            log(QStringLiteral("sound %1 cannot be played").arg(m_path));
        }
    });
    m_effect->setSource(QUrl::fromLocalFile(path));
}

SystemSound::~SystemSound() = default;

bool SystemSound::isUsable() const { return !m_failed; }

void SystemSound::play()
{
    if (m_failed)
        return;
    // Starting again while it plays restarts it; while it still loads, QSoundEffect plays it
    // once loaded.
    m_effect->play();
}

} // namespace kit

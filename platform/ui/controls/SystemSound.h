#pragma once
// A short sound played fire-and-forget (Qt Multimedia's QSoundEffect). A sound that cannot be
// made is absent: creating it from a missing or unreadable file gives null, and one whose audio
// later fails to load is never played. No audio device (a build machine) is normal: plays then
// do nothing, and nothing waits for the device.
#include <QString>
#include <memory>

class QSoundEffect;

namespace kit {

class SystemSound {
public:
    // Null when the path is empty or names no readable file.
    static std::unique_ptr<SystemSound> createWithContentsOfFile(const QString& path);
    ~SystemSound();
    SystemSound(const SystemSound&) = delete;
    SystemSound& operator=(const SystemSound&) = delete;

    // Starts the sound (again from the beginning when it is still playing). Cheap.
    void play();
    // False once loading the audio failed.
    bool isUsable() const;
    const QString& path() const { return m_path; }

private:
    explicit SystemSound(const QString& path);
    QString m_path;
    std::unique_ptr<QSoundEffect> m_effect;
    bool m_failed = false;
};

} // namespace kit

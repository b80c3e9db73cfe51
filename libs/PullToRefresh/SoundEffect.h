#pragma once
// One short system sound made from a file, played fire-and-forget.
#include <QString>
#include <memory>

namespace kit {
class SystemSound;
}

class SoundEffect {
public:
    // Null when the path is empty, names no file, or the platform cannot make a sound of it.
    static std::unique_ptr<SoundEffect> soundEffectWithContentsOfFile(const QString& path);
    virtual ~SoundEffect();
    SoundEffect(const SoundEffect&) = delete;
    SoundEffect& operator=(const SoundEffect&) = delete;

    // Plays the sound once; the platform plays it asynchronously.
    virtual void play();

protected:
    // For sounds that play elsewhere (tests count plays).
    SoundEffect();

private:
    std::unique_ptr<kit::SystemSound> _soundID;
};

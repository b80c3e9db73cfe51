/*
 * Yields an object only when the platform could make a sound from the file, so a caller checks the
 * factory's result for null once and may then play it as often as needed.
 */
#include "SoundEffect.h"

#include "controls/SystemSound.h"

#include <QFileInfo>

SoundEffect::SoundEffect() = default;
SoundEffect::~SoundEffect() = default;

std::unique_ptr<SoundEffect> SoundEffect::soundEffectWithContentsOfFile(const QString& path)
{
    // A sound is made from a file, never from a folder.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return nullptr;
    std::unique_ptr<kit::SystemSound> sound = kit::SystemSound::createWithContentsOfFile(path);
    if (!sound)
        return nullptr;
    std::unique_ptr<SoundEffect> effect(new SoundEffect());
    effect->_soundID = std::move(sound);
    return effect;
}

void SoundEffect::play()
{
    // Empty in a subclass built through the protected constructor, unless it overrides play()
    // there is nothing to hear.
    if (_soundID)
        _soundID->play();
}

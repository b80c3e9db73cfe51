// Sounds: one that cannot be made is absent, and a machine without an audio device plays
// nothing without failing or waiting.
#include "controls/SystemSound.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kit;

namespace {

// A tenth of a second of 8 kHz mono 16-bit silence.
QByteArray silentWav()
{
    const int samples = 800;
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + samples * 2);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(16000) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(samples * 2);
    for (int i = 0; i < samples; ++i)
        out << qint16(0);
    return data;
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

void spin(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST(SystemSoundTest, SoundsThatCannotBeMadeAreAbsent)
{
    QTemporaryDir dir;
    EXPECT_EQ(SystemSound::createWithContentsOfFile(QString()), nullptr);
    EXPECT_EQ(SystemSound::createWithContentsOfFile(dir.filePath("missing.wav")), nullptr);
    EXPECT_EQ(SystemSound::createWithContentsOfFile(dir.path()), nullptr) << "a folder is no sound";
}

TEST(SystemSoundTest, PlayingIsCheapAndMayRepeatWithOrWithoutAudioDevice)
{
    QTemporaryDir dir;
    auto sound = SystemSound::createWithContentsOfFile(writeFile(dir, "pop.wav", silentWav()));
    ASSERT_NE(sound, nullptr);
    for (int i = 0; i < 5; ++i)
        sound->play();
    spin(200);
    sound->play();
    sound.reset();
    spin(50);
}

TEST(SystemSoundTest, AudioThatFailsToLoadIsNeverPlayed)
{
    QTemporaryDir dir;
    auto sound = SystemSound::createWithContentsOfFile(writeFile(dir, "broken.wav", "not a sound at all"));
    ASSERT_NE(sound, nullptr) << "a readable file is taken; its audio is checked while loading";
    QElapsedTimer clock;
    clock.start();
    while (sound->isUsable() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(sound->isUsable());
    sound->play(); // does nothing
}

} // namespace

#include "QuietLog.h"

#include "Log.h"

#include <QLoggingCategory>
#include <QString>

namespace kit::qt {

namespace {

QtMessageHandler g_passOn = nullptr;

void filterMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Qt Multimedia says it for every sound made, and its PulseAudio backend adds its own line.
    if (message == QLatin1String("No audio device detected") ||
        message.startsWith(QLatin1String("PulseAudioService: pa_context_connect() failed"))) {
        logOnce(QStringLiteral("no-audio-device"), QStringLiteral("no audio device: sounds stay silent"));
        return;
    }
    // The browser engine's notice that its sandbox is off: the program turns it off itself, as
    // root only (where the engine cannot start with it).
    if (message == QLatin1String("Sandboxing disabled by user."))
        return;
    if (g_passOn)
        g_passOn(type, context, message);
}

} // namespace

void quietLibraryLogs()
{
    if (g_passOn)
        return;
    g_passOn = qInstallMessageHandler(filterMessage);
    // The browser engine's OpenGL and start-up parameters, printed at its first use.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
}

} // namespace kit::qt

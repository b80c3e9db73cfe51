#pragma once
// Keeps the terminal for what matters: the libraries' chatter that repeats or says nothing to
// the user (the missing audio device once per sound, the browser engine's context dump) is
// dropped or said once; every other message passes as before. QT_LOGGING_RULES still wins.
namespace kit::qt {

void quietLibraryLogs();

} // namespace kit::qt

// Every test program carries the application's names, as the program does, before anything reads
// a folder, a setting or the keyring (the platform takes them from the application object).
#include "AppConfig.h"

namespace {
const bool kIdentityApplied = (AppConfig::applyApplicationIdentity(), true);
} // namespace

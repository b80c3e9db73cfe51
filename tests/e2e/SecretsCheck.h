#pragma once
// After the last test: no file the run wrote under the temporary home (settings, data, caches,
// logs) and nothing the application or the stand-in printed holds a token, a token secret or a
// password of the run. The tokens are every pair the stand-in issued to a login during the run.
#include <gtest/gtest.h>

namespace e2e {

// Registers the check as a test environment; call before RUN_ALL_TESTS. It also copies what
// the program prints on stderr, passing it through, from that moment on.
void addSecretsCheck();

} // namespace e2e

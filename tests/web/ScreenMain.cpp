// The web view tests that read what a real window shows from its X server: the composition of the
// engine's pages with the painted views happens there, and an offscreen grab does not see it. The
// program starts an X server of its own (Xvfb on a free display) and runs on it; without Xvfb its
// tests are skipped.
#include "GuiTestMain.h"
#include "ScreenServer.h"
#include "TempHome.h"

#include <QApplication>
#include <QByteArray>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

TESTSUPPORT_TEMP_HOME;

namespace {
pid_t serverPid = -1;
} // namespace

bool screentest::haveServer() { return serverPid > 0; }

int main(int argc, char** argv)
{
    int fds[2];
    if (pipe(fds) == 0) {
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            // The server ends with this program, however it ends.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // The server writes its display number, then a line feed, once it accepts clients (within
        // seconds). Read up to the line feed: a pipe closed before it makes the server stop.
        char number[16] = {};
        size_t got = 0;
        while (pid > 0 && got < sizeof number - 1 && !std::memchr(number, '\n', got)) {
            pollfd ready{fds[0], POLLIN, 0};
            if (poll(&ready, 1, 15000) <= 0)
                break;
            const ssize_t n = read(fds[0], number + got, sizeof number - 1 - got);
            if (n <= 0)
                break;
            got += size_t(n);
        }
        close(fds[0]);
        if (std::memchr(number, '\n', got)) {
            serverPid = pid;
            qputenv("DISPLAY", QByteArray(":") + QByteArray(number).trimmed());
            qputenv("QT_QPA_PLATFORM", "xcb");
        } else if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            std::fprintf(stderr, "no Xvfb: the tests on a real X server are skipped\n");
        }
    }
    const int result = testsupport::runTestsInApplication<QApplication>(argc, argv);
    if (serverPid > 0) {
        kill(serverPid, SIGTERM);
        waitpid(serverPid, nullptr, 0);
    }
    return result;
}

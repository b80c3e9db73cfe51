/*
 * Gives the shell tests a container to work on and the application they run in. The environment is
 * registered with googletest, which sets it up before the first test and tears it down after the
 * last. It writes its variables before it creates the application, so they are in place when Qt
 * picks its platform plugin.
 */
#include "ShellTestSupport.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QTemporaryDir>

namespace shelltest {

std::shared_ptr<RecordingStack> makeContainer(double width, double height)
{
    auto stack = std::make_shared<RecordingStack>();
    stack->view()->setFrame(QRectF(0, 0, width, height));
    stack->view()->setAutoresizingMask(kit::AutoresizingFlexibleWidth | kit::AutoresizingFlexibleHeight);
    return stack;
}

namespace {
// Fonts and images need a GUI application; the images come from the source tree, the user's
// folders from a temporary place.
class ShellEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("CORVANE_RESOURCES", QByteArray(CORVANE_SOURCE_DIR) + "/resources");
        m_home = std::make_unique<QTemporaryDir>();
        for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})
            qputenv(name, (m_home->path() + "/" + name).toUtf8());
        qputenv("CORVANE_SETTINGS", (m_home->path() + "/settings.ini").toUtf8());
        // Static, because QGuiApplication keeps a reference to argc and the argv pointer for as
        // long as it lives, well beyond this call.
        static int argc = 1;
        static char name[] = "shell_tests";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QGuiApplication>(argc, argv);
    }
    void TearDown() override
    {
        // The application goes before the temporary folder, so the paths in the variables still
        // exist while it shuts down.
        m_app.reset();
        m_home.reset();
    }

private:
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<QGuiApplication> m_app;
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ShellEnvironment);
} // namespace

} // namespace shelltest

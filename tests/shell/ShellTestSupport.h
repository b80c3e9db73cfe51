#pragma once
// Shared pieces of the shell tests: a test panel of a given width, a container laid out as the
// root lays it out, and a fixture with the manual clock.
#include "Clock.h"
#include "shell/StackScrollViewController.h"
#include "views/ViewController.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace shelltest {

// A panel that only sets its width, as the screens do in their view set-up.
class TestPanel : public kit::ViewController {
public:
    explicit TestPanel(double width = 477, double height = 768) : m_width(width), m_height(height) {}
    void viewDidLoad() override { view()->setFrame(QRectF(0, 0, m_width, m_height)); }
    void willAnimateRotationToInterfaceOrientation(kit::InterfaceOrientation, double) override { ++rotations; }
    void didRotateFromInterfaceOrientation(kit::InterfaceOrientation) override { ++didRotations; }
    void viewWillAppear(bool) override { calls << "willAppear"; }
    void viewDidAppear(bool) override { calls << "didAppear"; }
    int rotations = 0;
    int didRotations = 0;
    QStringList calls;

private:
    double m_width;
    double m_height;
};

// Records every did-stop that reaches the bounce, with its identifier and finished flag.
class RecordingStack : public StackScrollViewController {
public:
    void bounceBack(const QString& animationID, bool finished, void* context) override
    {
        stops.push_back({animationID, finished});
        StackScrollViewController::bounceBack(animationID, finished, context);
    }
    struct Stop {
        QString id;
        bool finished;
    };
    std::vector<Stop> stops;
};

// The container sized as the right-hand area of the landscape layout (732 x 768).
std::shared_ptr<RecordingStack> makeContainer(double width = 732, double height = 768);

class ShellTest : public ::testing::Test {
protected:
    kit::ScopedManualClock time;
    void advance(double seconds) { time.clock.advance(seconds); }
};

} // namespace shelltest

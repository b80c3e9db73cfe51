#pragma once
// Steps several end-to-end tests take: typing into a field, finding views, logging in through
// the login panel, asking the stand-in directly.
#include "AppSession.h"
#include "StandInClient.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace kit {
class TextField;
class TextView;
class View;
class Button;
class TableView;
} // namespace kit

namespace e2e {

// Types `text` into the field's native editor (as a user's typing or an input method's commit).
void typeInto(kit::TextField& field, const QString& text);
// Presses the return key in the field's editor.
void pressReturn(kit::TextField& field);
// The first button found in `view`'s tree.
std::shared_ptr<kit::Button> firstButtonIn(const std::shared_ptr<kit::View>& view);
// Logs in through the login panel that is open; true once the home timeline shows 20 posts.
bool loginThroughPanel(AppSession& app, const QString& login, const QString& password);
// Pulls the list down past the refresh threshold and lets go.
void pullToRefresh(AppSession& app, kit::TableView& table);

// A test that starts as on a machine where nobody has logged in, with no fault planned at the
// stand-in, and an application run on a manual clock.
template <class Base = ::testing::Test> class FreshStart : public Base {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service().isRunning());
        forgetEveryLogin();
        service().clearFaults();
    }
    void TearDown() override { service().clearFaults(); }
    kit::ScopedManualClock time;
    AppSession app{time.clock};
};

// The ids of the top-level posts of a timeline reply, in order.
QStringList statusIds(const QByteArray& xml);
// The top-level records of a list reply (posts, comments), each as its elements' texts (a nested
// element's value is the text it holds).
QList<QMap<QString, QString>> topRecords(const QByteArray& xml);
// Types `text` into the text view's native editor, one key event per character.
void typeKeys(kit::TextView& textView, const QString& text);
// A client of the stand-in signed for `login`.
std::unique_ptr<servicetest::StandInClient> clientFor(const QString& login, const QString& password);

} // namespace e2e

#include "TestSteps.h"

#include "HomeTimeLineViewController.h"
#include "LoginViewController.h"

#include "controls/Button.h"
#include <LineEditPeer.h>
#include "lists/TableView.h"
#include "controls/TextField.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QXmlStreamReader>

namespace e2e {

void typeInto(kit::TextField& field, const QString& text)
{
    if (auto* peer = dynamic_cast<kit::qt::LineEditPeer*>(field.peer().get()))
        peer->lineEdit()->setText(text);
    else
        field.peerTextEdited(text);
}

void pressReturn(kit::TextField& field)
{
    field.becomeFirstResponder();
    if (auto* peer = dynamic_cast<kit::qt::LineEditPeer*>(field.peer().get())) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(peer->lineEdit(), &press);
    } else {
        field.peerReturnPressed();
    }
}

std::shared_ptr<kit::Button> firstButtonIn(const std::shared_ptr<kit::View>& view)
{
    if (!view)
        return nullptr;
    if (auto button = std::dynamic_pointer_cast<kit::Button>(view))
        return button;
    for (const auto& sub : view->subviews())
        if (auto found = firstButtonIn(sub))
            return found;
    return nullptr;
}

bool loginThroughPanel(AppSession& app, const QString& login, const QString& password)
{
    auto panel = app.panel<LoginViewController>();
    if (!panel)
        return false;
    typeInto(*panel->inputUsername(), login);
    typeInto(*panel->inputPassword(), password);
    pressReturn(*panel->inputPassword());
    return app.waitFor([&] {
        app.advance(0.05);
        auto home = app.panel<HomeTimeLineViewController>();
        return home && home->items().size() == 20 && !home->isReloading();
    });
}

void pullToRefresh(AppSession& app, kit::TableView& table)
{
    const QPointF start = table.convertPointToView(QPointF(table.bounds().width() / 2, 120), nullptr);
    app.drag(start, start + QPointF(0, 200), 24);
}

QStringList statusIds(const QByteArray& xml)
{
    QStringList ids;
    QXmlStreamReader reader(xml);
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            // <statuses><status><id>: depth 3.
            if (depth == 3 && reader.name() == QLatin1String("id")) {
                ids << reader.readElementText();  // reads through the end element
                --depth;
            }
        } else if (reader.isEndElement()) {
            --depth;
        }
    }
    return ids;
}

std::unique_ptr<servicetest::StandInClient> clientFor(const QString& login, const QString& password)
{
    auto client = std::make_unique<servicetest::StandInClient>(service());
    if (auto token = client->login(login, password))
        client->setToken(*token);
    return client;
}

} // namespace e2e

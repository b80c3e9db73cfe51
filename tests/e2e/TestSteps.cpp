#include "TestSteps.h"

#include "shell/LoginViewController.h"
#include "timelines/HomeTimeLineViewController.h"

#include "controls/Button.h"
#include "controls/TextField.h"
#include "lists/TableView.h"
#include "text/TextView.h"
#include <LineEditPeer.h>
#include <TextEditPeer.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextEdit>
#include <QXmlStreamReader>

namespace e2e {

void typeInto(kit::TextField& field, const QString& text)
{
    // setText() replaces the whole content, so typing twice does not append.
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

// Searches depth first: a view is tested before its subviews, and a whole branch before the next
// sibling. Null when there is no button.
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

QList<QMap<QString, QString>> topRecords(const QByteArray& xml)
{
    QList<QMap<QString, QString>> records;
    QXmlStreamReader reader(xml);
    int depth = 0;
    // atEnd() is also true after a parse error, so broken XML yields the records read up to that
    // point.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            // <statuses><status><id>: depth 3.
            if (depth == 2) {
                records.append(QMap<QString, QString>());
            } else if (depth == 3) {
                const QString name = reader.name().toString();
                // Reads a nested element as one text, so its children never reach this loop:
                // <user><id>7</id></user> becomes user = "7" and leaves the post's own id alone. A
                // name that occurs twice keeps its last value.
                records.last().insert(name, reader.readElementText(QXmlStreamReader::IncludeChildElements));
                --depth; // read through the end element
            }
        } else if (reader.isEndElement()) {
            --depth;
        }
    }
    return records;
}

QStringList statusIds(const QByteArray& xml)
{
    QStringList ids;
    for (const auto& record : topRecords(xml))
        ids << record.value(QStringLiteral("id"));
    return ids;
}

void typeKeys(kit::TextView& textView, const QString& text)
{
    textView.becomeFirstResponder();
    auto* peer = dynamic_cast<kit::qt::TextEditPeer*>(textView.peer().get());
    if (!peer) {
        // Without a native editor the text goes in at once and the cursor lands behind it: "XY"
        // typed into "ab" at 1 gives "aXYb" with the cursor at 3.
        const int at = textView.selectedRange().location;
        QString now = textView.text();
        now.insert(at, text);
        textView.peerTextEdited(now, {at + int(text.size()), 0});
        return;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A pair of surrogates is one key.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text.mid(i, length));
        QApplication::sendEvent(peer->textEdit(), &press);
        // With the loop's own step, a surrogate pair moves i on by two.
        i += length - 1;
    }
}

std::unique_ptr<servicetest::StandInClient> clientFor(const QString& login, const QString& password)
{
    auto client = std::make_unique<servicetest::StandInClient>(service());
    // A failed login still returns a client, but one without a token.
    if (auto token = client->login(login, password))
        client->setToken(*token);
    return client;
}

} // namespace e2e

#include "WindowKeys.h"

#include "WindowHost.h"

#include "lists/ScrollView.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>

namespace kit::qt {

WindowKeys::WindowKeys(WindowHost& host) : QObject(&host), m_host(host)
{
    // Seen before the focused widget: an editor would take Escape or Ctrl+Return as its own.
    qApp->installEventFilter(this);
}

bool WindowKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != &m_host)
        return false;
    return command(*static_cast<QKeyEvent*>(event));
}

bool WindowKeys::command(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    const bool control = modifiers == Qt::ControlModifier;
    if (key.key() == Qt::Key_Escape && modifiers == Qt::NoModifier)
        return m_host.window()->performKeyCommand(KeyCommand::Cancel);
    if ((key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && control)
        return m_host.window()->performKeyCommand(KeyCommand::Send);
    if (key.key() == Qt::Key_Q && control) {
        m_host.close();
        return true;
    }
    if (key.key() == Qt::Key_R && control) {
        m_host.rotate();
        return true;
    }
    return false;
}

bool WindowKeys::page(const QKeyEvent& key)
{
    if (key.modifiers() & ~Qt::KeypadModifier)
        return false;
    ScrollView::PageKey page;
    switch (key.key()) {
    case Qt::Key_PageUp: page = ScrollView::PageKey::Up; break;
    case Qt::Key_PageDown: page = ScrollView::PageKey::Down; break;
    case Qt::Key_Home: page = ScrollView::PageKey::Home; break;
    case Qt::Key_End: page = ScrollView::PageKey::End; break;
    default: return false;
    }
    const QPoint pointer = m_host.mapFromGlobal(QCursor::pos());
    if (!m_host.rect().contains(pointer))
        return false;
    return ScrollView::deliverPageKey(*m_host.window(), QPointF(pointer), page);
}

} // namespace kit::qt

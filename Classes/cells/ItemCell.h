#pragma once
// The row of a panel's list: a reused "itemCell", or one the panel makes, filled by the panel for
// its row (the panel's tableviewCellWithReuseIdentifier and configureCell).
#include "lists/IndexPath.h"
#include "lists/TableView.h"

#include <QString>

template <class Panel>
kit::TableViewCellPtr itemCellForRow(Panel& panel, kit::TableView& tableView, const kit::IndexPath& indexPath)
{
    static const QString identifier = QStringLiteral("itemCell");
    kit::TableViewCellPtr cell = tableView.dequeueReusableCellWithIdentifier(identifier);
    if (!cell)
        cell = panel.tableviewCellWithReuseIdentifier(identifier);
    panel.configureCell(*cell, indexPath);
    return cell;
}

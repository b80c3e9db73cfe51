#include "lists/TableViewController.h"

#include "views/Screen.h"

namespace kit {

TableViewController::TableViewController(TableViewStyle style) : m_style(style) {}

TableViewController::~TableViewController()
{
    // The table may outlive the controller in someone's hands; it must not call back here.
    if (!isViewLoaded())
        return;
    if (const auto table = std::dynamic_pointer_cast<TableView>(view())) {
        table->setDelegate(nullptr);
        table->setDataSource(nullptr);
    }
}

void TableViewController::loadView()
{
    auto table = std::make_shared<TableView>(Screen::mainScreen().applicationFrame(), m_style);
    table->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    table->setDataSource(this);
    table->setDelegate(this);
    setView(table);
}

TableViewPtr TableViewController::tableView() { return std::dynamic_pointer_cast<TableView>(view()); }

} // namespace kit

#pragma once
// A controller whose view is its table: the view it loads is a table of the controller's style
// over the screen's application frame (flexible width and height), with the controller as data
// source and delegate. The rows come on the table's first layout, as with any table.
#include "lists/TableView.h"
#include "views/ViewController.h"

namespace kit {

class TableViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    explicit TableViewController(TableViewStyle style = TableViewStyle::Plain);
    ~TableViewController() override;

    void loadView() override;

    // The view, loaded on first use; null when someone set a view that is no table.
    TableViewPtr tableView();
    TableViewStyle tableViewStyle() const { return m_style; }

private:
    TableViewStyle m_style;
};

} // namespace kit

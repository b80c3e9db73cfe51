#include "ChannelGridSteps.h"

#include "shell/MenuViewController.h"
#include "timelines/ChannelListViewController.h"

#include "controls/Button.h"
#include "images/WebImageView.h"
#include "lists/TableView.h"
#include "text/Label.h"

#include <gtest/gtest.h>

namespace e2e {

std::shared_ptr<ChannelListViewController> openChannelGrid(AppSession& app, int count)
{
    MenuViewController& menu = app.menu();
    // Lays the menu out first, so that the row's rectangle is current when its centre becomes the
    // tap point.
    menu.view()->layoutIfNeeded();
    const kit::TableViewPtr& table = menu.tableView();
    const QRectF row = table->rectForRowAtIndexPath(kit::IndexPath{0, 6});
    app.tap(table->convertPointToView(row.center(), nullptr));
    return channelGridShown(app, count);
}

std::shared_ptr<ChannelListViewController> channelGridShown(AppSession& app, int count)
{
    auto grid = app.panel<ChannelListViewController>(0);
    if (!grid || app.panelCount() != 1) {
        ADD_FAILURE() << app.panelCount() << " panels, the first a grid: " << bool(grid);
        return nullptr;
    }
    if (!app.waitFor([&] { return int(grid->channelButtons().size()) == count; }, 10000))
        return nullptr;
    return grid;
}

QString channelTitleOf(const kit::Button& button)
{
    // The button's built-in title label is a Label too, so it is passed over by identity.
    for (const auto& sub : button.subviews())
        if (auto label = std::dynamic_pointer_cast<kit::Label>(sub); label && label != button.titleLabel())
            return label->text();
    return QString();
}

std::shared_ptr<kit::WebImageView> channelPictureOf(const kit::Button& button)
{
    for (const auto& sub : button.subviews())
        if (auto picture = std::dynamic_pointer_cast<kit::WebImageView>(sub))
            return picture;
    return nullptr;
}

} // namespace e2e

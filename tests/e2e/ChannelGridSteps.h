#pragma once
// Steps of the channel grid tests: opening the grid from the menu and reading its buttons.
#include "AppSession.h"

#include <QString>
#include <memory>

namespace kit {
class Button;
class WebImageView;
} // namespace kit
class ChannelListViewController;

namespace e2e {

// Taps the menu's "频道" row; the grid once it shows `count` buttons, else null.
std::shared_ptr<ChannelListViewController> openChannelGrid(AppSession& app, int count);
// The grid that is the only panel, once it shows `count` buttons; else null (and a failure).
std::shared_ptr<ChannelListViewController> channelGridShown(AppSession& app, int count);
// The title and the picture inside a channel button.
QString channelTitleOf(const kit::Button& button);
std::shared_ptr<kit::WebImageView> channelPictureOf(const kit::Button& button);

} // namespace e2e

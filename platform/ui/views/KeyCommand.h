#pragma once
// What the desktop keyboard asks of the views: on the tablet these are touches (outside a
// popover, on a cancel or send button); on the desktop they also have keys.
namespace kit {

enum class KeyCommand {
    Cancel, // Escape: what a touch outside or the close / cancel control does
    Send,   // Ctrl+Return: the send button of what is being written
};

} // namespace kit

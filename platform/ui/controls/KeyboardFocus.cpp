/*
 * Keeps one record for the whole program of who holds the keyboard and the callback that makes it
 * let go.
 */
#include "controls/KeyboardFocus.h"

namespace kit {

namespace {
struct Holder {
    const void* owner = nullptr;
    KeyboardFocus::Resign resign;
};
Holder& holder()
{
    static Holder h;
    return h;
}
} // namespace

void KeyboardFocus::take(const void* owner, Resign resign)
{
    Holder& h = holder();
    if (h.owner && h.owner != owner) {
        // The resign may call release() itself; take it out first.
        Resign previous = std::move(h.resign);
        h = Holder{};
        if (previous)
            previous();
    }
    // An owner that takes the keyboard again just gets its callback replaced; the old one does not
    // run.
    h.owner = owner;
    h.resign = std::move(resign);
}

void KeyboardFocus::release(const void* owner)
{
    Holder& h = holder();
    if (h.owner == owner)
        h = Holder{};
}

const void* KeyboardFocus::owner() { return holder().owner; }

} // namespace kit

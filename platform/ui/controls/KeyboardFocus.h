#pragma once
// The keyboard belongs to one editor at a time, whatever its kind (a text field, a text view).
// An editor that takes it makes the previous owner give it up first.
#include <functional>

namespace kit {

class KeyboardFocus {
public:
    using Resign = std::function<void()>;
    // `owner` takes the keyboard; the previous owner's `resign` runs first.
    static void take(const void* owner, Resign resign);
    // `owner` gave the keyboard up (nothing happens when it does not hold it).
    static void release(const void* owner);
    static const void* owner();
};

} // namespace kit

#pragma once
// What a post cell tells the panel that owns it.
class WeiboCellDelegate {
public:
    virtual ~WeiboCellDelegate() = default;
    // The author's avatar of row `row` was tapped.
    virtual void onUserAvatarTouched(int row) = 0;
};

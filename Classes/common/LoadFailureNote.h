#pragma once
// What a list shows while its last load failed: the network-failure wording (the login panel's)
// in a strip along the bottom of the panel, in front of the list, until a load succeeds. One note
// per panel, so a failure that repeats shows once. Touches pass through it to the list.
#include "text/Label.h"

#include <memory>

class LoadFailureNote : public kit::Label {
public:
    static constexpr double kHeight = 40;

    // A hidden note along the bottom edge of `panel`, in front of what the panel holds now.
    static std::shared_ptr<LoadFailureNote> addTo(kit::View& panel);

    explicit LoadFailureNote(const QRectF& frame);
};

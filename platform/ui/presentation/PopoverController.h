#pragma once
// Popovers: a controller's view shown at a set size next to an anchor rectangle of a view, in a
// dark frame with an arrow that points at the anchor. A popover lies above everything in the
// window, native editors included (they are covered and take no input under it). A touch
// outside it closes it and then tells the delegate; closing it in code tells nobody. At most one
// popover shows at a time: presenting another closes the one showing first.
//
// A popover that shows keeps itself alive until it is closed.
#include "views/View.h"
#include "views/ViewController.h"
#include <QSizeF>
#include <memory>

namespace kit {

enum PopoverArrowDirection : unsigned {
    PopoverArrowDirectionUp = 1 << 0,    // the popover lies below the anchor
    PopoverArrowDirectionDown = 1 << 1,  // above it
    PopoverArrowDirectionLeft = 1 << 2,  // to its right
    PopoverArrowDirectionRight = 1 << 3, // to its left
    PopoverArrowDirectionAny = 15,
    PopoverArrowDirectionUnknown = 0,
};

class PopoverController;
using PopoverControllerPtr = std::shared_ptr<PopoverController>;

class PopoverControllerDelegate {
public:
    virtual ~PopoverControllerDelegate() = default;
    // Asked before a touch outside closes the popover.
    virtual bool popoverControllerShouldDismissPopover(PopoverController& popover)
    {
        (void)popover;
        return true;
    }
    // After a touch outside closed it (never when it is closed in code).
    virtual void popoverControllerDidDismissPopover(PopoverController& popover) { (void)popover; }
};

class PopoverController : public std::enable_shared_from_this<PopoverController> {
public:
    static constexpr double kBorder = 8;
    static constexpr double kArrowLength = 13;
    static constexpr double kScreenMargin = 10;
    static constexpr double kFadeSeconds = 0.2;

    explicit PopoverController(ViewControllerPtr content);
    ~PopoverController();
    PopoverController(const PopoverController&) = delete;
    PopoverController& operator=(const PopoverController&) = delete;

    const ViewControllerPtr& contentViewController() const { return m_content; }
    QSizeF popoverContentSize() const { return m_contentSize; }
    void setPopoverContentSize(const QSizeF& size);
    // Not owned; cleared by whoever goes away first.
    PopoverControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(PopoverControllerDelegate* delegate) { m_delegate = delegate; }

    // `rect` in `view`'s coordinates; `view` must be in a window. The first of the allowed
    // directions whose place fits the window is taken (else the first allowed).
    void presentPopoverFromRect(const QRectF& rect, View& view, unsigned arrowDirections, bool animated);
    void dismissPopoverAnimated(bool animated);
    bool isPopoverVisible() const { return m_visible; }
    PopoverArrowDirection popoverArrowDirection() const { return m_direction; }

    // The frame (arrow included) in window coordinates, and its views (null while hidden).
    const ViewPtr& popoverView() const { return m_frameView; }
    const ViewPtr& backdropView() const { return m_backdrop; }
    // The content's rectangle in window coordinates.
    QRectF contentFrameInWindow() const;

    // The popover that shows now, if any.
    static PopoverControllerPtr visiblePopover();

    // The backdrop's touch (a touch outside the popover).
    void touchedOutside();

private:
    void removeViews(const ViewPtr& backdrop, const ViewPtr& frame);

    ViewControllerPtr m_content;
    QSizeF m_contentSize{320, 480};
    PopoverControllerDelegate* m_delegate = nullptr;
    bool m_visible = false;
    PopoverArrowDirection m_direction = PopoverArrowDirectionUnknown;
    ViewPtr m_backdrop;
    ViewPtr m_frameView;
};

} // namespace kit

#pragma once
// Alerts and action sheets, drawn by the views kit above everything in the key window (native
// peers included; what they cover takes no input). They show plain text.
//
// An alert is modal: a dimmed window with a box of title, message and buttons in the order they
// were added; a tap on a button dismisses it and tells the delegate that button's index.
// An action sheet is shown from a rectangle of a view: a box of its title and buttons beside
// that rectangle; a tap on a button tells the delegate its index, a touch outside the box
// dismisses it with no choice (index -1).
#include "controls/Button.h"
#include "text/Label.h"
#include "views/View.h"

#include <QString>
#include <vector>

namespace kit {

class AlertView;
class ActionSheet;

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(AlertView& alertView, int buttonIndex)
    {
        (void)alertView;
        (void)buttonIndex;
    }
};

class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheetDidDismissWithButtonIndex(ActionSheet& actionSheet, int buttonIndex)
    {
        (void)actionSheet;
        (void)buttonIndex;
    }
};

// What alerts and sheets share: a full-window overlay holding a box of title, text and buttons.
class PresentedBox : public View {
public:
    int addButtonWithTitle(const QString& title);
    int numberOfButtons() const { return int(m_buttons.size()); }
    QString buttonTitleAtIndex(int index) const;
    const ButtonPtr& buttonAtIndex(int index) const { return m_buttons.at(size_t(index)); }
    const QString& title() const { return m_title; }
    bool isVisible() const { return superview() != nullptr; }
    // The box that holds the texts and the buttons.
    const ViewPtr& box() const { return m_box; }

    // Removes it and tells the delegate `index` (-1: no choice).
    void dismissWithClickedButtonIndex(int index, bool animated);
    // Escape dismisses it with escapeButtonIndex(); nothing under it takes a key command.
    bool performKeyCommand(KeyCommand command) override;

protected:
    PresentedBox(const QString& title, const QString& message);
    // Adds the overlay to the key window and lays the box out with its top-left at `origin`
    // (centred in the window when `centred`).
    bool present(const QPointF& origin, bool centred);
    virtual void tellDelegate(int index) = 0;
    virtual int escapeButtonIndex() const = 0;

    double boxWidth() const { return m_boxWidth; }
    void setBoxWidth(double width) { m_boxWidth = width; }

private:
    void layoutBox(const QPointF& origin, bool centred);

    QString m_title;
    QString m_message;
    ViewPtr m_box;
    LabelPtr m_titleLabel;
    LabelPtr m_messageLabel;
    std::vector<ButtonPtr> m_buttons;
    double m_boxWidth = 280;
};

class AlertView : public PresentedBox {
public:
    AlertView(const QString& title, const QString& message, AlertViewDelegate* delegate);

    AlertViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(AlertViewDelegate* delegate) { m_delegate = delegate; }
    const QString& message() const { return m_messageText; }
    void show();

private:
    void tellDelegate(int index) override;
    // The last button: the alerts list the buttons that act first and the one that declines last.
    int escapeButtonIndex() const override { return numberOfButtons() - 1; }
    AlertViewDelegate* m_delegate;
    QString m_messageText;
};

enum class ActionSheetStyle { Default, BlackTranslucent, BlackOpaque };

class ActionSheet : public PresentedBox {
public:
    ActionSheet(const QString& title, ActionSheetDelegate* delegate);

    ActionSheetDelegate* delegate() const { return m_delegate; }
    void setDelegate(ActionSheetDelegate* delegate) { m_delegate = delegate; }
    void setActionSheetStyle(ActionSheetStyle style) { m_style = style; }
    ActionSheetStyle actionSheetStyle() const { return m_style; }
    // Shows the sheet beside `rect` of `view` (below it, kept inside the window).
    void showFromRect(const QRectF& rect, View& view, bool animated);

    void touchesEnded(const Touch& touch, const Event* event) override;

private:
    void tellDelegate(int index) override;
    // As a touch outside the box: no choice.
    int escapeButtonIndex() const override { return -1; }
    ActionSheetDelegate* m_delegate;
    ActionSheetStyle m_style = ActionSheetStyle::Default;
};

using AlertViewPtr = std::shared_ptr<AlertView>;
using ActionSheetPtr = std::shared_ptr<ActionSheet>;

} // namespace kit

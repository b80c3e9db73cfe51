#pragma once
// A search bar: a tinted bar holding a rounded text field. It tells its delegate about editing
// and every change of the text; it can be a table's header and the first responder inside a
// popover (its field is a native line editor like every text field).
#include "controls/TextField.h"
#include "views/View.h"

namespace kit {

class SearchBar;
using SearchBarPtr = std::shared_ptr<SearchBar>;

class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(SearchBar& searchBar)
    {
        (void)searchBar;
        return true;
    }
    virtual void searchBarTextDidBeginEditing(SearchBar& searchBar) { (void)searchBar; }
    virtual void searchBarTextDidEndEditing(SearchBar& searchBar) { (void)searchBar; }
    // After every change of the text by the user.
    virtual void searchBarTextDidChange(SearchBar& searchBar, const QString& searchText)
    {
        (void)searchBar;
        (void)searchText;
    }
    // The return key.
    virtual void searchBarSearchButtonClicked(SearchBar& searchBar) { (void)searchBar; }
};

class SearchBar : public View {
public:
    explicit SearchBar(const QRectF& frame = QRectF(0, 0, 320, 44));
    ~SearchBar() override;

    QString text() const { return m_field->text(); }
    // No delegate call.
    void setText(const QString& text) { m_field->setText(text); }
    QString placeholder() const { return m_field->placeholder(); }
    void setPlaceholder(const QString& placeholder) { m_field->setPlaceholder(placeholder); }
    const Color& tintColor() const { return m_tint; }
    void setTintColor(const Color& color);
    void setAutocorrectionType(TextAutocorrectionType type) { m_field->setAutocorrectionType(type); }
    void setAutocapitalizationType(TextAutocapitalizationType type) { m_field->setAutocapitalizationType(type); }
    void setKeyboardType(KeyboardType type) { m_field->setKeyboardType(type); }

    SearchBarDelegate* delegate() const { return m_delegate; }
    void setDelegate(SearchBarDelegate* delegate) { m_delegate = delegate; }

    bool becomeFirstResponder();
    bool resignFirstResponder() { return m_field->resignFirstResponder(); }
    bool isFirstResponder() const { return m_field->isFirstResponder(); }

    const TextFieldPtr& textField() const { return m_field; }

    void layoutSubviews() override;
    void drawRect(Painter& painter, const QRectF& rect) override;

private:
    TextFieldPtr m_field;
    Color m_tint = Color::colorWithRed(0.7, 0.74, 0.78);
    SearchBarDelegate* m_delegate = nullptr;
};

} // namespace kit

#pragma once
// Buttons. A custom button draws its background image (scaled to the bounds), its image (centred,
// at its size, shrunk to fit) and its title (centred, white unless set) for the current state,
// falling back to the normal state's. Without a highlighted image the normal one darkens while
// highlighted; disabled buttons dim their image. A transparent button with no image still takes
// touches; actions fire on touch-up-inside (within the slop margin), never for a cancelled touch.
#include "controls/Control.h"
#include "images/Image.h"
#include "text/Label.h"
#include <map>

namespace kit {

enum class ButtonType { Custom, RoundedRect, DetailDisclosure, InfoLight, InfoDark, ContactAdd };

class Button;
using ButtonPtr = std::shared_ptr<Button>;

class Button : public Control {
public:
    explicit Button(const QRectF& frame = QRectF(), ButtonType type = ButtonType::Custom);
    static ButtonPtr buttonWithType(ButtonType type);

    ButtonType buttonType() const { return m_type; }

    void setImage(const ImagePtr& image, unsigned state);
    ImagePtr imageForState(unsigned state) const;
    void setBackgroundImage(const ImagePtr& image, unsigned state);
    ImagePtr backgroundImageForState(unsigned state) const;
    void setTitle(const QString& title, unsigned state);
    QString titleForState(unsigned state) const;
    void setTitleColor(const Color& color, unsigned state);
    Color titleColorForState(unsigned state) const;
    void setTitleShadowColor(const Color& color, unsigned state);

    // For the current state.
    ImagePtr currentImage() const { return imageForState(state()); }
    ImagePtr currentBackgroundImage() const { return backgroundImageForState(state()); }
    QString currentTitle() const { return titleForState(state()); }

    // Holds the title's font (and shadow offset); the button draws the title itself.
    const LabelPtr& titleLabel() const { return m_titleLabel; }

    bool showsTouchWhenHighlighted() const { return m_showsTouch; }
    void setShowsTouchWhenHighlighted(bool on) { m_showsTouch = on; }
    bool adjustsImageWhenHighlighted() const { return m_adjustHighlighted; }
    void setAdjustsImageWhenHighlighted(bool on) { m_adjustHighlighted = on; }
    bool adjustsImageWhenDisabled() const { return m_adjustDisabled; }
    void setAdjustsImageWhenDisabled(bool on) { m_adjustDisabled = on; }
    // Labels laid into the button as its subviews (a count over a tab image) take its highlight,
    // so they draw in their highlighted text colour while it is pressed. Off by default.
    bool highlightsSubviewLabels() const { return m_highlightsLabels; }
    void setHighlightsSubviewLabels(bool on);
    EdgeInsets imageEdgeInsets() const { return m_imageInsets; }
    void setImageEdgeInsets(const EdgeInsets& insets);
    EdgeInsets titleEdgeInsets() const { return m_titleInsets; }
    void setTitleEdgeInsets(const EdgeInsets& insets);

    void setEnabled(bool enabled) override;
    void setHighlighted(bool highlighted) override;
    void setSelected(bool selected) override;

    // The larger of the image, background image and title sizes.
    QSizeF sizeThatFits(const QSizeF& size) const override;
    void drawRect(Painter& painter, const QRectF& rect) override;

private:
    template <class T> static T lookup(const std::map<unsigned, T>& map, unsigned state, const T& none);
    ButtonType m_type;
    std::map<unsigned, ImagePtr> m_images;
    std::map<unsigned, ImagePtr> m_backgrounds;
    std::map<unsigned, QString> m_titles;
    std::map<unsigned, Color> m_titleColors;
    std::map<unsigned, Color> m_titleShadowColors;
    LabelPtr m_titleLabel;
    bool m_showsTouch = false;
    bool m_adjustHighlighted = true;
    bool m_adjustDisabled = true;
    bool m_highlightsLabels = false;
    EdgeInsets m_imageInsets;
    EdgeInsets m_titleInsets;
};

} // namespace kit

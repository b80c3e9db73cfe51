#include "controls/Button.h"
#include "views/Painter.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>

namespace kit {

namespace {
// Draws `image` into `rect`, darkened (highlighted without an own image) or dimmed (disabled).
void drawAdjusted(QPainter& p, const ImagePtr& image, const QRectF& rect, bool darken, bool dim)
{
    if (!darken && !dim) {
        image->drawInRect(p, rect);
        return;
    }
    // Made at the device's density, so the tinted image is as sharp as the plain one.
    const double ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QSize size(std::max(1, int(std::ceil(rect.width() * ratio))),
                     std::max(1, int(std::ceil(rect.height() * ratio))));
    QImage tinted(size, QImage::Format_ARGB32_Premultiplied);
    tinted.setDevicePixelRatio(ratio);
    tinted.fill(Qt::transparent);
    {
        QPainter tp(&tinted);
        image->drawInRect(tp, QRectF(QPointF(0, 0), rect.size()));
        if (darken) {
            tp.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            tp.fillRect(QRectF(QPointF(0, 0), rect.size()), QColor(0, 0, 0, 90));
        }
    }
    p.save();
    if (dim)
        p.setOpacity(p.opacity() * 0.5);
    p.drawImage(rect.topLeft(), tinted);
    p.restore();
}
// The detail-disclosure glyph: a blue disc in a white ring with a white chevron, centred;
// darker while highlighted.
void drawDetailDisclosure(QPainter& p, const QRectF& bounds, bool highlighted)
{
    const double side = std::max(0.0, std::min(bounds.width(), bounds.height()) - 4);
    if (side <= 0)
        return;
    const QRectF disc(bounds.center().x() - side / 2, bounds.center().y() - side / 2, side, side);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient blue(disc.topLeft(), disc.bottomLeft());
    blue.setColorAt(0, highlighted ? QColor(30, 80, 170) : QColor(70, 140, 245));
    blue.setColorAt(1, highlighted ? QColor(10, 45, 130) : QColor(20, 85, 215));
    p.setPen(QPen(QColor(255, 255, 255), 2));
    p.setBrush(blue);
    p.drawEllipse(disc.adjusted(1, 1, -1, -1));
    const QPointF c = disc.center();
    const double arm = side * 0.2;
    QPainterPath chevron;
    chevron.moveTo(c.x() - arm * 0.6, c.y() - arm);
    chevron.lineTo(c.x() + arm * 0.5, c.y());
    chevron.lineTo(c.x() - arm * 0.6, c.y() + arm);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255), std::max(2.0, side * 0.12), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(chevron);
    p.restore();
}
} // namespace

Button::Button(const QRectF& frame, ButtonType type) : Control(frame), m_type(type)
{
    setOpaque(false);
    m_titleLabel = std::make_shared<Label>();
    m_titleLabel->setBackgroundColor(Color::clearColor());
    m_titleLabel->setFont(Font::boldSystemFontOfSize(15));
    m_titleLabel->setShadowOffset(QSizeF(0, 0));
    // Custom buttons get no entry here and so fall through to the white in titleColorForState().
    if (type != ButtonType::Custom)
        m_titleColors[ControlStateNormal] = Color::colorWithRed(0.196, 0.310, 0.522);
}

ButtonPtr Button::buttonWithType(ButtonType type) { return std::make_shared<Button>(QRectF(), type); }

template <class T> T Button::lookup(const std::map<unsigned, T>& map, unsigned state, const T& none)
{
    if (auto it = map.find(state); it != map.end())
        return it->second;
    // Combined states fall back to their highlighted / disabled / selected parts, then normal.
    for (unsigned part :
         {unsigned(ControlStateHighlighted), unsigned(ControlStateDisabled), unsigned(ControlStateSelected)})
        if (state & part)
            if (auto it = map.find(part); it != map.end())
                return it->second;
    if (auto it = map.find(ControlStateNormal); it != map.end())
        return it->second;
    return none;
}

void Button::setImage(const ImagePtr& image, unsigned state)
{
    m_images[state] = image;
    setNeedsDisplay();
}

ImagePtr Button::imageForState(unsigned state) const { return lookup(m_images, state, ImagePtr()); }

void Button::setBackgroundImage(const ImagePtr& image, unsigned state)
{
    m_backgrounds[state] = image;
    setNeedsDisplay();
}

ImagePtr Button::backgroundImageForState(unsigned state) const { return lookup(m_backgrounds, state, ImagePtr()); }

void Button::setTitle(const QString& title, unsigned state)
{
    m_titles[state] = title;
    setNeedsDisplay();
}

QString Button::titleForState(unsigned state) const { return lookup(m_titles, state, QString()); }

void Button::setTitleColor(const Color& color, unsigned state)
{
    m_titleColors[state] = color;
    setNeedsDisplay();
}

Color Button::titleColorForState(unsigned state) const { return lookup(m_titleColors, state, Color::whiteColor()); }

void Button::setTitleShadowColor(const Color& color, unsigned state)
{
    m_titleShadowColors[state] = color;
    setNeedsDisplay();
}

void Button::setImageEdgeInsets(const EdgeInsets& insets)
{
    m_imageInsets = insets;
    setNeedsDisplay();
}

void Button::setTitleEdgeInsets(const EdgeInsets& insets)
{
    m_titleInsets = insets;
    setNeedsDisplay();
}

void Button::setEnabled(bool enabled) { Control::setEnabled(enabled); }

void Button::setHighlighted(bool highlighted)
{
    Control::setHighlighted(highlighted);
    if (!m_highlightsLabels)
        return;
    // Reaches direct subviews only; labels nested deeper are left alone.
    for (const ViewPtr& child : subviews())
        if (auto* label = dynamic_cast<Label*>(child.get()))
            label->setHighlighted(highlighted);
}

void Button::setHighlightsSubviewLabels(bool on)
{
    m_highlightsLabels = on;
    // Switching on brings the labels in line with the present highlight, and switching off clears
    // it, so none stays lit.
    const bool highlighted = on && isHighlighted();
    for (const ViewPtr& child : subviews())
        if (auto* label = dynamic_cast<Label*>(child.get()))
            label->setHighlighted(highlighted);
}

void Button::setSelected(bool selected) { Control::setSelected(selected); }

QSizeF Button::sizeThatFits(const QSizeF&) const
{
    QSizeF size(0, 0);
    auto grow = [&size](const QSizeF& s) { size = size.expandedTo(s); };
    if (ImagePtr bg = currentBackgroundImage())
        grow(bg->size());
    QSizeF content(0, 0);
    if (ImagePtr image = currentImage())
        content = image->size();
    const QString title = currentTitle();
    if (!title.isEmpty()) {
        const QSizeF t = sizeWithFont(title, m_titleLabel->font());
        // Image and title stand side by side, so widths add up while the taller one sets the
        // height. A 20 x 20 image, a 50 x 18 title and a 60 x 30 background give 70 x 30. Insets
        // are not counted.
        content = QSizeF(content.width() + t.width(), std::max(content.height(), t.height()));
    }
    grow(content);
    return size;
}

void Button::drawRect(Painter& painter, const QRectF&)
{
    QPainter& p = painter.qpainter();
    const unsigned s = state();
    const bool highlighted = s & ControlStateHighlighted;
    const bool disabled = s & ControlStateDisabled;
    const QRectF b = bounds();
    if (ImagePtr bg = currentBackgroundImage()) {
        // currentBackgroundImage() doesn't tell whether it fell back, so the map is asked. Only a
        // picture borrowed from another state is darkened or dimmed, since one made for the state
        // already shows it.
        const bool own = highlighted ? m_backgrounds.count(ControlStateHighlighted) : true;
        drawAdjusted(p, bg, b, highlighted && !own && m_adjustHighlighted,
                     disabled && !m_backgrounds.count(ControlStateDisabled) && m_adjustDisabled);
    }
    ImagePtr image = currentImage();
    // The glyph takes no part in the layout below: a title is centred as if it weren't there.
    if (m_type == ButtonType::DetailDisclosure && !image)
        drawDetailDisclosure(p, b, highlighted);
    const QString title = currentTitle();
    const Font& font = m_titleLabel->font();
    const QSizeF titleSize = title.isEmpty() ? QSizeF(0, 0) : sizeWithFont(title, font);
    QSizeF imageSize = image ? image->size() : QSizeF(0, 0);
    const QRectF box = b.adjusted(m_imageInsets.left, m_imageInsets.top, -m_imageInsets.right, -m_imageInsets.bottom);
    // Shrinks only, keeping proportions; a smaller image stays at its own size.
    if (imageSize.width() > box.width() || imageSize.height() > box.height())
        imageSize.scale(box.size(), Qt::KeepAspectRatio);
    // Image and title are centred as one group. In bounds 100 wide, an image of 20 and a title of
    // 40 make 60, so the image starts at x = 20 and the title at 40.
    const double total = imageSize.width() + titleSize.width();
    const double x0 = b.center().x() - total / 2;
    if (image) {
        // Image insets move the image by half their difference, as the centre of `box` does: left
        // 10 and right 0 shift it by 5.
        const QRectF r(x0 + (box.center().x() - b.center().x()), box.center().y() - imageSize.height() / 2,
                       imageSize.width(), imageSize.height());
        const bool own = highlighted ? m_images.count(ControlStateHighlighted) : true;
        drawAdjusted(p, image, r, highlighted && !own && m_adjustHighlighted,
                     disabled && !m_images.count(ControlStateDisabled) && m_adjustDisabled);
    }
    if (!title.isEmpty()) {
        // Title insets shift by their full difference, unlike the image's: left 10 moves the title
        // by 10. The width is capped at that of the bounds, and a longer title is cut with an
        // ellipsis at its tail.
        const QRectF r(x0 + imageSize.width() + m_titleInsets.left - m_titleInsets.right,
                       b.center().y() - titleSize.height() / 2 + m_titleInsets.top - m_titleInsets.bottom,
                       std::min(titleSize.width() + 1, b.width()), titleSize.height());
        // Put back after the title, so the button's colours don't leak into later drawing with
        // this painter.
        const Color saved = painter.fillColor();
        const Color shadow = lookup(m_titleShadowColors, s, Color());
        // Drawn before the title, which then covers it. With no shadow colour set for the state,
        // the default Color() is what gets tested here.
        if (!shadow.isClear()) {
            painter.setFillColor(shadow);
            const QSizeF o = m_titleLabel->shadowOffset();
            drawInRect(title, painter, r.translated(o.width(), o.height()), font, LineBreakMode::TailTruncation);
        }
        painter.setFillColor(titleColorForState(s));
        drawInRect(title, painter, r, font, LineBreakMode::TailTruncation);
        painter.setFillColor(saved);
    }
    // Comes last to lie over everything else. Its radius is fixed, whatever the button's size.
    if (highlighted && m_showsTouch) {
        const double radius = 20;
        QRadialGradient glow(b.center(), radius);
        glow.setColorAt(0, QColor(255, 255, 255, 200));
        glow.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillRect(QRectF(b.center() - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius)), glow);
    }
}

} // namespace kit

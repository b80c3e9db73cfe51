#pragma once
// A bounded memory of text measurements. A list asks every row's height at every reload, and
// laying a text out again costs far more than remembering its size: the measuring functions of
// Text.h keep their results here, keyed by everything the layout depends on, and drop the least
// recently used beyond kCapacity entries. Beside the sizes it keeps the laid-out lines they were
// measured from (at most kLayoutCapacity), which drawing uses again. Safe to use from any thread;
// layouts are kept for the GUI thread only.
#include "text/Font.h"
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>

namespace kit {

class LaidOutText;

class MeasureCache {
public:
    static constexpr int kCapacity = 4096;
    static constexpr int kLayoutCapacity = 512;

    // What one layout depends on: the text, the font, the line width, the wrap mode and the
    // height it may take.
    struct Key {
        QString text;
        QString family;
        double pointSize = 0;
        bool bold = false;
        double width = 0;
        int wrapMode = 0;
        double height = 0;
        friend bool operator==(const Key& a, const Key& b)
        {
            // A list measures the very string it measured before: equal characters need no
            // comparing then.
            const bool sameText =
                a.text.size() == b.text.size() && (a.text.constData() == b.text.constData() || a.text == b.text);
            return sameText && a.family == b.family && a.pointSize == b.pointSize && a.bold == b.bold &&
                   a.width == b.width && a.wrapMode == b.wrapMode && a.height == b.height;
        }
    };

    static Key keyFor(const QString& text, const Font& font, double width, int wrapMode, double height);

    // The remembered size of `key`, or the size `measure` lays out (then remembered).
    static QSizeF sizeFor(const Key& key, const std::function<QSizeF()>& measure);

    // The kept layout of `key` (whose height is not looked at: the lines a box holds are the first
    // lines of a taller box) when it holds `lines` lines or the whole text; otherwise the one
    // `layOut` makes, which is kept in its place.
    static std::shared_ptr<const LaidOutText>
    layoutFor(Key key, int lines, const std::function<std::shared_ptr<const LaidOutText>()>& layOut);

    // For tests: entries held now (sizes, layouts), and forgetting them all.
    static int count();
    static int layoutCount();
    static void clear();
};

size_t qHash(const MeasureCache::Key& key, size_t seed = 0);

} // namespace kit

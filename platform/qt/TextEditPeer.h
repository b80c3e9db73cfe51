#pragma once
// The native editor of a kit::TextView: a QTextEdit hosted like every native widget. It gives the
// view the desktop's typing, selection, clipboard, input methods and scrolling.
//
// The editor's document holds one character per UTF-16 code unit of the model's text, so
// positions and selections carry over one to one. The service's private-use emoji, which no
// font draws, stand in the document as object characters drawn as their standard emoji; the
// text read back from the document has the private-use code points again.
#include "NativeTextPeer.h"
#include "text/TextView.h"

#include <memory>

class QTextDocument;
class QTextEdit;

namespace kit::qt {

class TextEditPeer : public NativeTextPeer, public kit::TextViewPeer {
    Q_OBJECT
public:
    explicit TextEditPeer(kit::TextView& textView);
    ~TextEditPeer() override;

    void update(const kit::TextView& textView) override;
    void setFocused(bool focused) override;

    QTextEdit* textEdit() const;
    // The model's text of `document` (object characters back to their code points).
    static QString modelText(const QTextDocument& document);

private:
    void load(const QString& text);
    void showEmojiAsObjects(int from, int to);
    kit::TextRange selection() const;
    void reportEdit();
    std::shared_ptr<kit::TextView> model() const;

    bool m_updating = false;
    bool m_fixQueued = false;
    int m_fixFrom = 0;
    int m_fixTo = 0;
};

// From now on every text view that reaches a window gets a native editor.
void installTextViewEditors();

} // namespace kit::qt

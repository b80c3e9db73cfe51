#pragma once
// The native editor of a kit::TextView: a QTextEdit hosted like every native widget. It gives the
// view the desktop's typing, selection, clipboard, input methods and scrolling.
//
// The editor's document holds one character per UTF-16 code unit of the model's text, so
// positions and selections carry over one to one. The service's private-use emoji, which no
// font draws, stand in the document as object characters drawn as their standard emoji; the
// text read back from the document has the private-use code points again.
#include "WidgetView.h"
#include "text/TextView.h"

#include <QObject>
#include <memory>

class QTextDocument;
class QTextEdit;

namespace kit::qt {

class TextEditPeer : public QObject, public WidgetPeer, public kit::TextViewPeer {
    Q_OBJECT
public:
    explicit TextEditPeer(kit::TextView& textView);
    ~TextEditPeer() override;

    void place(const QRect& windowRect, const QRegion& visible) override;
    void update(const kit::TextView& textView) override;
    void setFocused(bool focused) override;

    QTextEdit* textEdit() const;
    // The model's text of `document` (object characters back to their code points).
    static QString modelText(const QTextDocument& document);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load(const QString& text);
    void showEmojiAsObjects(int from, int to);
    kit::TextRange selection() const;
    void reportEdit();
    std::shared_ptr<kit::TextView> model() const;

    std::weak_ptr<kit::TextView> m_model;
    bool m_updating = false;
    bool m_fixQueued = false;
    int m_fixFrom = 0;
    int m_fixTo = 0;
};

// From now on every text view that reaches a window gets a native editor.
void installTextViewEditors();

} // namespace kit::qt

#include "TextEditPeer.h"

#include "text/EmojiMapping.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QMimeData>
#include <QPainter>
#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextObjectInterface>
#include <QTimer>

namespace kit::qt {

namespace {

constexpr int kEmojiObjectType = QTextFormat::UserObject + 1;
constexpr int kCodePointProperty = QTextFormat::UserProperty + 1;

bool isShownAsEmoji(QChar c) { return !standardEmojiForCodePoint(c.unicode()).isEmpty(); }

// Draws an emoji object character with the emoji font at the size of the text around it.
class EmojiObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    using QObject::QObject;

    // Must measure with the same font and string that drawObject() uses, or the emoji would
    // overlap its neighbours or leave gaps.
    QSizeF intrinsicSize(QTextDocument* document, int, const QTextFormat& format) override
    {
        const QFontMetricsF metrics(fontOf(document, format));
        return QSizeF(metrics.horizontalAdvance(emoji(format)), metrics.ascent() + metrics.descent());
    }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int,
                    const QTextFormat& format) override
    {
        const QFont font = fontOf(document, format);
        painter->save();
        painter->setFont(font);
        // drawText() takes the baseline: with an ascent of 12 it lies 12 below the top of the
        // rectangle, whose height was given as ascent plus descent.
        painter->drawText(QPointF(rect.left(), rect.top() + QFontMetricsF(font).ascent()), emoji(format));
        painter->restore();
    }

private:
    // The text's own font where the format leaves it open (the editor's font, at its size).
    static QFont fontOf(QTextDocument* document, const QTextFormat& format)
    {
        return format.toCharFormat().font().resolve(document->defaultFont());
    }
    static QString emoji(const QTextFormat& format)
    {
        return standardEmojiForCodePoint(char16_t(format.intProperty(kCodePointProperty)));
    }
};

// The document's text holds only U+FFFC for an object, so the code point travels in the format,
// where drawing and modelText() read it. The base format is kept for font and colour.
QTextCharFormat emojiFormat(QChar codePoint, const QTextCharFormat& base)
{
    QTextCharFormat format = base;
    format.setObjectType(kEmojiObjectType);
    format.setProperty(kCodePointProperty, int(codePoint.unicode()));
    return format;
}

// Plain text only, and copies give the model's text (emoji as their code points).
class Editor : public QTextEdit {
public:
    Editor()
    {
        setAcceptRichText(false);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The handler is a child of the editor, which thereby owns it; the type number must match
        // the one set in emojiFormat().
        document()->documentLayout()->registerHandler(kEmojiObjectType, new EmojiObject(this));
    }

protected:
    QMimeData* createMimeDataFromSelection() const override
    {
        const QTextCursor cursor = textCursor();
        auto* data = new QMimeData;
        // Document positions index the model's text directly: a selection from 2 to 5 copies
        // mid(2, 3).
        const QString all = TextEditPeer::modelText(*document());
        data->setText(all.mid(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()));
        return data;
    }
    bool canInsertFromMimeData(const QMimeData* source) const override { return source->hasText(); }
    void insertFromMimeData(const QMimeData* source) override
    {
        if (source->hasText())
            textCursor().insertText(source->text());
    }
};

} // namespace

QString TextEditPeer::modelText(const QTextDocument& document)
{
    QString text;
    text.reserve(document.characterCount());
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin())
            text += QLatin1Char('\n');
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QString part = fragment.text();
            const QTextCharFormat format = fragment.charFormat();
            if (format.objectType() == kEmojiObjectType) {
                const QChar codePoint(char16_t(format.intProperty(kCodePointProperty)));
                // Equal emoji side by side can share one fragment, so every U+FFFC in it is
                // replaced; different emoji have different formats and thus separate fragments.
                part.replace(QChar::ObjectReplacementCharacter, codePoint);
            }
            // A soft line break (shift + return) is a line break of the text.
            part.replace(QChar::LineSeparator, QLatin1Char('\n'));
            text += part;
        }
    }
    return text;
}

TextEditPeer::TextEditPeer(kit::TextView& textView) : NativeTextPeer(new Editor, textView)
{
    QTextEdit* edit = textEdit();
    // Committed text only: an input method's composition lives in the layout, not the document.
    connect(edit->document(), &QTextDocument::contentsChange, this, [this](int from, int, int added) {
        if (m_updating)
            return;
        // Emoji typed or pasted as code points are shown as objects in a later turn (the document
        // is not to be changed inside its own change signal); the text reads the same meanwhile.
        const QString text = modelText(*textEdit()->document());
        for (int i = from; i < from + added && i < text.size(); ++i)
            if (isShownAsEmoji(text.at(i)) &&
                textEdit()->document()->characterAt(i) != QChar::ObjectReplacementCharacter) {
                m_fixFrom = m_fixQueued ? std::min(m_fixFrom, from) : from;
                m_fixTo = m_fixQueued ? std::max(m_fixTo, from + added) : from + added;
                if (!m_fixQueued) {
                    m_fixQueued = true;
                    QTimer::singleShot(0, this, [this] {
                        m_fixQueued = false;
                        showEmojiAsObjects(m_fixFrom, m_fixTo);
                    });
                }
                break;
            }
    });
    connect(edit->document(), &QTextDocument::contentsChanged, this, [this] {
        if (!m_updating)
            reportEdit();
    });
    connect(edit, &QTextEdit::cursorPositionChanged, this, [this] {
        if (m_updating)
            return;
        if (auto m = model())
            m->peerSelectionChanged(selection());
    });
    connect(edit, &QTextEdit::selectionChanged, this, [this] {
        if (m_updating)
            return;
        if (auto m = model())
            m->peerSelectionChanged(selection());
    });
}

TextEditPeer::~TextEditPeer() = default;

QTextEdit* TextEditPeer::textEdit() const { return static_cast<QTextEdit*>(widget()); }

std::shared_ptr<kit::TextView> TextEditPeer::model() const
{
    return std::static_pointer_cast<kit::TextView>(ownerView());
}

kit::TextRange TextEditPeer::selection() const
{
    const QTextCursor cursor = textEdit()->textCursor();
    // The start is the smaller end whatever the direction: dragging from 7 back to 3 gives
    // location 3 and length 4.
    return kit::TextRange{cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

void TextEditPeer::reportEdit()
{
    if (auto m = model())
        m->peerTextEdited(modelText(*textEdit()->document()), selection());
}

// Must run with m_updating set, as update() does, since clearing and refilling the document would
// otherwise be reported as edits.
void TextEditPeer::load(const QString& text)
{
    QTextEdit* edit = textEdit();
    QTextDocument* document = edit->document();
    document->clear();
    QTextCursor cursor(document);
    // Taken before any object goes in, so that text after an emoji does not inherit the object
    // format.
    const QTextCharFormat base = cursor.charFormat();
    qsizetype run = 0;
    // Goes one past the end to flush the last run. For "ab", an emoji and "c", i = 2 inserts "ab"
    // and the object, run becomes 3, and i = 4 inserts "c".
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isShownAsEmoji(text.at(i)))
            continue;
        if (i > run)
            cursor.insertText(text.mid(run, i - run), base);
        if (i < text.size())
            cursor.insertText(QString(QChar::ObjectReplacementCharacter), emojiFormat(text.at(i), base));
        run = i + 1;
    }
}

void TextEditPeer::showEmojiAsObjects(int from, int to)
{
    QTextEdit* edit = textEdit();
    if (!edit)
        return;
    QTextDocument* document = edit->document();
    // Read once: each replacement swaps one character for one, so the later indexes and the saved
    // caret stay right.
    const QString text = modelText(*document);
    const QTextCursor before = edit->textCursor();
    const int anchor = before.anchor();
    const int position = before.position();
    m_updating = true;
    QTextCursor cursor(document);
    // Joins the swap to the edit before it, so one undo takes back both.
    cursor.joinPreviousEditBlock();
    // The range is clamped because the text may have become shorter since it was queued.
    for (int i = std::max(0, from); i < std::min<int>(to, int(text.size())); ++i) {
        if (!isShownAsEmoji(text.at(i)) || document->characterAt(i) == QChar::ObjectReplacementCharacter)
            continue;
        cursor.setPosition(i);
        cursor.setPosition(i + 1, QTextCursor::KeepAnchor);
        const QTextCharFormat base = cursor.charFormat();
        cursor.insertText(QString(QChar::ObjectReplacementCharacter), emojiFormat(text.at(i), base));
    }
    cursor.endEditBlock();
    QTextCursor restored(document);
    // Anchor and position are restored separately to keep the direction of the selection.
    restored.setPosition(anchor);
    restored.setPosition(position, QTextCursor::KeepAnchor);
    edit->setTextCursor(restored);
    m_updating = false;
}

void TextEditPeer::update(const kit::TextView& textView)
{
    QTextEdit* edit = textEdit();
    if (!edit)
        return;
    m_updating = true;
    if (edit->document()->defaultFont() != textView.font().qfont()) {
        edit->document()->setDefaultFont(textView.font().qfont());
        edit->setFont(textView.font().qfont());
    }
    // Reloading equal text would lose the caret and the undo history. The selection is compared
    // only afterwards, because load() moves the caret and the range refers to the new text.
    if (modelText(*edit->document()) != textView.text())
        load(textView.text());
    const kit::TextRange range = textView.selectedRange();
    if (!(selection() == range)) {
        QTextCursor cursor(edit->document());
        cursor.setPosition(range.location);
        cursor.setPosition(range.end(), QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
    }
    edit->setReadOnly(!textView.isEditable());
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, textView.textColor().qcolor());
    edit->setPalette(palette);
    const QString style = QStringLiteral("QTextEdit { background: transparent; border: none; }");
    if (edit->styleSheet() != style) {
        edit->setStyleSheet(style);
        edit->viewport()->setAutoFillBackground(false);
    }
    m_updating = false;
}

// Nothing in update() depends on the focus, so no refresh follows here.
void TextEditPeer::setFocused(bool focused) { moveFocus(focused); }

void installTextViewEditors()
{
    kit::TextView::setPeerFactory([](kit::TextView& textView) -> std::shared_ptr<kit::NativePeer> {
        return std::make_shared<TextEditPeer>(textView);
    });
}

} // namespace kit::qt

#include "TextEditPeer.moc"

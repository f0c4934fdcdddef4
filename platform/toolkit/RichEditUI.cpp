/*
 * Puts a Qt editor widget inside a toolkit control and forwards text, selection, format and
 * clipboard calls to it. The editor is a QLineEdit in password mode and a RichTextEditor
 * otherwise, so the methods branch on which of the two pointers in Impl is set. Rebuild creates
 * the editor, from the constructor and again when the mode calls for another kind, and carries the
 * text across. Edits come back through the editor's change signal, which first cuts the text to
 * the limit and then sends "textchanged" unless the silent flag is up. Code that changes the text
 * or its formats quietly raises that flag and puts the earlier value back afterwards.
 */
#include "platform/toolkit/RichEditUI.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

#include "platform/toolkit/PaintManagerUI.h"
#include "platform/toolkit/WindowImplBase.h"
#include "platform/toolkit/internal/ControlWidget.h"
#include "platform/toolkit/internal/EditorStyle.h"
#include "platform/toolkit/internal/QtConversions.h"
#include "platform/toolkit/internal/RichEditServices.h"
#include "platform/toolkit/internal/RichTextEditor.h"

namespace platform {
namespace {

// Keys and presses of the hosted editor that belong to the control: Enter becomes "return"
// when the control wants it, a right press goes to the window (which shows its own menu).
class EditorFilter : public QObject {
 public:
  // onReturn may be empty, and Enter then goes on to the editor. onRightPress is called without a
  // test, so it must be set.
  EditorFilter(std::function<bool()> onReturn, std::function<void(QWidget*, QPoint)> onRightPress)
      : onReturn_(std::move(onReturn)), onRightPress_(std::move(onRightPress)) {}
  // Returning true swallows the event. For Enter, onReturn_ decides: false lets the editor handle
  // the key and insert its line break.
  bool eventFilter(QObject* obj, QEvent* e) override {
    if (e->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(e);
      if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && onReturn_ && onReturn_()) return true;
    } else if (e->type() == QEvent::MouseButtonPress && obj->isWidgetType()) {
      auto* m = static_cast<QMouseEvent*>(e);
      if (m->button() == Qt::RightButton) {
        // The position is relative to the widget that got the press, either the editor or its
        // viewport, so that widget goes along for the conversion to window coordinates.
        onRightPress_(static_cast<QWidget*>(obj), m->position().toPoint());
        return true;
      }
    }
    return QObject::eventFilter(obj, e);
  }

 private:
  std::function<bool()> onReturn_;
  std::function<void(QWidget*, QPoint)> onRightPress_;
};

// The document's text with one character per position (paragraph and line breaks as "\n").
QString DocumentText(const QTextDocument* doc) {
  // The raw text keeps the object characters, and each separator is swapped one for one. An index
  // into this string is therefore also a cursor position in the document, which GetTextRange and
  // the selection calls depend on.
  QString t = doc->toRawText();
  t.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  t.replace(QChar::LineSeparator, QLatin1Char('\n'));
  return t;
}

}  // namespace

struct CRichEditUI::Impl {
  explicit Impl(CRichEditUI* edit) : services(edit) {}
  // Both pointers turn null by themselves when Qt destroys the widget, for instance along with its
  // parent, so users test them before each use.
  QPointer<RichTextEditor> text;
  QPointer<QLineEdit> line;
  RichEditServices services;
  // Either null or one counted reference, taken in SetOleCallback and given back there or in the
  // destructor.
  IRichEditOleCallback* callback = nullptr;
  // The only lasting strong reference. Weak copies expire when Impl is deleted, which tells the
  // paste handler that the edit is gone.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  bool silent = false;
  // True while EnforceLimit trims, because the trimming itself raises the change signal that calls
  // EnforceLimit again.
  bool limiting = false;
  // Position just after the text brought in by the latest change; EnforceLimit cuts backwards from
  // here.
  int lastChangeEnd = 0;
  // Kept here so that switching between the single- and multi-line editor keeps them.
  QString prompt;
  bool vscroll = true;
};

CRichEditUI::CRichEditUI() : impl_(new Impl(this)) { Rebuild(); }

// The signal handlers capture this and use impl_, so they are disconnected before impl_ is
// deleted. The editor widget itself is not deleted here.
CRichEditUI::~CRichEditUI() {
  *impl_->alive = false;
  if (impl_->text) {
    QObject::disconnect(impl_->text, nullptr, nullptr, nullptr);
    QObject::disconnect(impl_->text->document(), nullptr, nullptr, nullptr);
    impl_->text->onPaste = nullptr;
  }
  if (impl_->line) QObject::disconnect(impl_->line, nullptr, nullptr, nullptr);
  if (impl_->callback != nullptr) impl_->callback->Release();
  delete impl_;
}

QWidget* CRichEditUI::editor() const {
  if (impl_->line) return impl_->line;
  return impl_->text;
}

// Hands back the previous state so that a caller can restore it rather than clear it, which lets
// silent stretches nest.
bool CRichEditUI::SetSilent(bool silent) { return std::exchange(impl_->silent, silent); }

// Replaces the editor with one that fits the current mode flags. The old text is read first, and
// only plain text crosses over, without character formats. The old widget is disconnected at once
// but deleted later, since the call may come from a handler of one of its own signals.
void CRichEditUI::Rebuild() {
  std::u16string old = (impl_->line || impl_->text) ? GetText() : std::u16string();
  if (impl_->text) {
    QObject::disconnect(impl_->text, nullptr, nullptr, nullptr);
    QObject::disconnect(impl_->text->document(), nullptr, nullptr, nullptr);
    impl_->text->onPaste = nullptr;
    impl_->text->deleteLater();
  }
  if (impl_->line) {
    QObject::disconnect(impl_->line, nullptr, nullptr, nullptr);
    impl_->line->deleteLater();
  }
  // The limit is applied before the notification, so a "textchanged" handler sees the text already
  // cut. The cut runs silently and sends no second notification.
  auto changed = [this] {
    EnforceLimit();
    if (!impl_->silent && GetManager() != nullptr) GetManager()->SendNotify(this, kNotifyTextChanged);
  };
  auto rightPress = [this](QWidget* from, QPoint local) {
    CPaintManagerUI* m = GetManager();
    if (m == nullptr || m->GetWindow() == nullptr) return;
    POINT pt = WidgetPointToClient(from, QPointF(local));
    m->GetWindow()->DispatchInput(WM_RBUTTONDOWN, 0, MAKELPARAM(pt.x, pt.y));
  };
  if (password_) {
    auto* e = new QLineEdit(widget());
    e->setContextMenuPolicy(Qt::NoContextMenu);
    e->setFrame(false);
    e->setEchoMode(QLineEdit::Password);
    e->setReadOnly(readOnly_);
    e->setPlaceholderText(impl_->prompt);
    if (maxChar_ > 0) e->setMaxLength(maxChar_);
    e->setText(ToQt(old));
    // Connected after setText, so carrying the old text over does not count as a change. The other
    // branch keeps the same order.
    QObject::connect(e, &QLineEdit::textChanged, e, [changed](const QString&) { changed(); });
    QObject::connect(e, &QLineEdit::returnPressed, e, [this] {
      if (GetManager() != nullptr) GetManager()->SendNotify(this, kNotifyReturn);
    });
    // No Enter handler is needed here, as QLineEdit reports Enter through returnPressed; the
    // filter only takes right presses.
    auto* filter = new EditorFilter({}, rightPress);
    filter->setParent(e);
    e->installEventFilter(filter);
    impl_->line = e;
    impl_->text = nullptr;
  } else {
    auto* e = new RichTextEditor(widget());
    e->setContextMenuPolicy(Qt::NoContextMenu);
    e->setAcceptRichText(false);
    e->setFrameShape(QFrame::NoFrame);
    e->setReadOnly(readOnly_);
    // Must follow setReadOnly, which picks interaction flags of its own and would undo the
    // keyboard selection granted here.
    if (readOnly_) e->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    e->setPlainText(ToQt(old));
    e->viewport()->setAutoFillBackground(false);
    e->document()->setDocumentMargin(0);  // the control's inset alone places the text
    e->setPlaceholderText(impl_->prompt);
    e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    e->setVerticalScrollBarPolicy(impl_->vscroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    e->SetSingleLine(!multiLine_);
    // Qt emits contentsChange before textChanged, so the position is up to date when EnforceLimit
    // reads it. Three characters typed at position 5 give 8.
    QObject::connect(e->document(), &QTextDocument::contentsChange, e,
                     [this](int pos, int, int added) { impl_->lastChangeEnd = pos + added; });
    QObject::connect(e, &QTextEdit::textChanged, e, changed);
    std::weak_ptr<bool> alive = impl_->alive;
    e->onPaste = [this, alive](const QString& tagged, const QString& plain) {
      if (IRichEditOleCallback* cb = impl_->callback) {
        const std::u16string t = FromQt(tagged);
        // Held for the length of the call, because the handler may install another callback and so
        // drop the edit's own reference.
        cb->AddRef();
        HRESULT hr = cb->QueryAcceptData(t.c_str(), true);
        cb->Release();
        // The host may have deleted the edit while it handled the paste.
        if (alive.expired() || hr != S_OK) return;
      }
      if (impl_->text) impl_->text->InsertPlain(plain);
    };
    auto* filter = new EditorFilter(
        [this] {
          // Only a multi-line edit that wants Enter gets a line break; in the other cases the key
          // becomes "return" and is swallowed.
          if (multiLine_ && wantReturn_) return false;
          if (GetManager() != nullptr) GetManager()->SendNotify(this, kNotifyReturn);
          return true;
        },
        rightPress);
    filter->setParent(e);
    e->installEventFilter(filter);
    // Keys arrive at the editor but mouse presses at its viewport, so the filter sits on both.
    e->viewport()->installEventFilter(filter);
    impl_->text = e;
    impl_->line = nullptr;
  }
  editor()->setEnabled(IsEnabled());
  ApplyEditorStyle(editor(), *this);
  (void)CControlUI::GetPos();  // lays out pending work first, so the content rectangle is current
  editor()->setGeometry(ToQRect(GetContentRect()));
  editor()->show();
}

std::u16string CRichEditUI::GetText() const {
  if (impl_->line) return FromQt(impl_->line->text());
  if (impl_->text) return FromQt(DocumentText(impl_->text->document()));
  return {};
}

int CRichEditUI::GetTextLength() const {
  if (impl_->line) return static_cast<int>(impl_->line->text().size());
  // Qt counts the closing paragraph mark as a character: an empty document reports 1, which gives
  // length 0 here.
  if (impl_->text) return impl_->text->document()->characterCount() - 1;
  return 0;
}

void CRichEditUI::SetText(const std::u16string& text, bool notify) {
  if (GetText() == text) return;
  bool was = impl_->silent;
  impl_->silent = !notify;
  if (impl_->line) {
    impl_->line->setText(ToQt(text));
  } else if (impl_->text) {
    // Through a cursor, not by resetting the document: a handler of "textchanged" may set the
    // text while the editor is still inside the change it reports. The caret ends at the end,
    // as in a line field.
    QTextCursor c(impl_->text->document());
    // Joins removal and insertion into one edit, so handlers never see the empty text in between
    // and one undo step covers both.
    c.beginEditBlock();
    c.select(QTextCursor::Document);
    c.removeSelectedText();
    c.setBlockFormat(QTextBlockFormat());
    c.setCharFormat(QTextCharFormat());
    c.insertText(ToQt(text));
    c.endEditBlock();
    impl_->text->setTextCursor(c);
  }
  impl_->silent = was;
}

// Removes the excess from the end of the latest insertion, not from the end of the text. With a
// limit of 10, pasting 5 characters at position 2 of an 8-character text gives length 13 and
// lastChangeEnd 7; the excess of 3 is removed from 4 to 7, and the old tail survives.
void CRichEditUI::EnforceLimit() {
  if (maxChar_ <= 0 || impl_->limiting) return;
  const int len = GetTextLength();
  if (len <= maxChar_) return;
  impl_->limiting = true;
  bool was = impl_->silent;
  impl_->silent = true;
  if (impl_->line) {
    impl_->line->setText(impl_->line->text().left(maxChar_));
  } else if (impl_->text) {
    // What the last change brought in beyond the limit goes again; the rest stays as it was.
    const int excess = len - maxChar_;
    int end = qBound(0, impl_->lastChangeEnd, len);
    int start = end - excess;
    // The last change ends too early to hold the whole excess, so the tail beyond the limit goes
    // instead.
    if (start < 0) {
      start = maxChar_;
      end = len;
    }
    QTextCursor c(impl_->text->document());
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    impl_->text->setTextCursor(c);
  }
  impl_->silent = was;
  impl_->limiting = false;
}

void CRichEditUI::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  if (impl_->line) impl_->line->setReadOnly(readOnly);
  if (impl_->text) {
    impl_->text->setReadOnly(readOnly);
    if (readOnly) impl_->text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  }
}

void CRichEditUI::SetMultiLine(bool on) {
  if (multiLine_ == on) return;
  multiLine_ = on;
  // In password mode there is no RichTextEditor. Rebuild then makes a line field again, since
  // password_ is tested first, and multiLine_ takes effect once password mode ends.
  if (!impl_->text) return Rebuild();
  impl_->text->SetSingleLine(!on);
  if (on) impl_->text->setVerticalScrollBarPolicy(impl_->vscroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void CRichEditUI::SetPasswordMode(bool on) {
  if (password_ == on) return;
  password_ = on;
  Rebuild();
}

void CRichEditUI::SetLimitText(int count) {
  maxChar_ = count > 0 ? count : 0;
  // With no limit the field goes back to 32767, QLineEdit's default maximum.
  if (impl_->line) impl_->line->setMaxLength(maxChar_ > 0 ? maxChar_ : 32767);
  // Pretends the last change ended at the end of the text, so that a lower limit cuts the tail:
  // limit 5 on 8 characters removes 5 to 8.
  impl_->lastChangeEnd = GetTextLength();
  EnforceLimit();
}

void CRichEditUI::SetSel(int start, int end) {
  int len = GetTextLength();
  // The end is settled first because an invalid start falls back to it. On 10 characters, (-1, -1)
  // becomes (10, 10), a caret at the end, and (0, -1) selects everything.
  if (end < 0 || end > len) end = len;
  if (start < 0 || start > len) start = end;
  if (impl_->line) {
    impl_->line->setSelection(start, end - start);
  } else if (impl_->text) {
    QTextCursor c = impl_->text->textCursor();
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    impl_->text->setTextCursor(c);
  }
}

// Without a selection both values are the caret position. A selection comes back in ascending
// order, so the side the caret is on is not reported.
void CRichEditUI::GetSel(int& start, int& end) const {
  start = end = 0;
  if (impl_->line) {
    if (impl_->line->hasSelectedText()) {
      start = impl_->line->selectionStart();
      end = impl_->line->selectionEnd();
    } else {
      start = end = impl_->line->cursorPosition();
    }
  } else if (impl_->text) {
    QTextCursor c = impl_->text->textCursor();
    start = c.selectionStart();
    end = c.selectionEnd();
  }
}

std::u16string CRichEditUI::GetSelText() const {
  int s = 0, e = 0;
  GetSel(s, e);
  return GetTextRange(s, e);
}

// Out-of-range positions are clamped and an empty or reversed range gives an empty string: (8, 20)
// on 10 characters returns the last two.
std::u16string CRichEditUI::GetTextRange(int start, int end) const {
  std::u16string t = GetText();
  if (start < 0) start = 0;
  if (end > static_cast<int>(t.size())) end = static_cast<int>(t.size());
  if (end <= start) return {};
  return t.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

// An empty text just deletes the selection, which Cut uses for the password field.
void CRichEditUI::ReplaceSel(const std::u16string& text) {
  if (impl_->line) impl_->line->insert(ToQt(text));
  else if (impl_->text) impl_->text->textCursor().insertText(ToQt(text));
}

void CRichEditUI::InsertText(const std::u16string& text, COLOR color, int startIndentTwips) {
  if (impl_->line) {
    impl_->line->insert(ToQt(text));
    return;
  }
  if (!impl_->text) return;
  QTextCursor c = impl_->text->textCursor();
  int start = c.selectionStart();
  QTextCharFormat format;
  format.setForeground(ToQColor(color | 0xFF000000u));
  c.insertText(ToQt(text), format);
  // Read after the insertion, whose change signal may already have trimmed the text to the limit;
  // Qt has moved this cursor accordingly. The start was taken earlier because inserting dissolves
  // the selection.
  int end = c.position();
  QTextCursor para(impl_->text->document());
  para.setPosition(start);
  para.setPosition(end, QTextCursor::KeepAnchor);
  QTextBlockFormat block;
  // Twips to pixels: 300 twips make a margin of 20.
  block.setLeftMargin(startIndentTwips / 15.0);
  // A paragraph format change also raises the editor's textChanged, which must not reach the host
  // as "textchanged".
  bool was = SetSilent(true);
  para.mergeBlockFormat(block);
  SetSilent(was);
  c.setPosition(end);
  impl_->text->setTextCursor(c);
}

COLOR CRichEditUI::GetCharColor(int pos) const {
  if (!impl_->text || pos < 0 || pos >= GetTextLength()) return 0;
  QTextCursor c(impl_->text->document());
  c.setPosition(pos + 1);  // the format of the character before the cursor
  // The alpha is forced on, so a black character reads 0xFF000000 and stays distinct from 0, the
  // answer for no character.
  return 0xFF000000u | FromQColor(c.charFormat().foreground().color());
}

int CRichEditUI::GetCharPixelSize(int pos) const {
  if (!impl_->text || pos < 0 || pos >= GetTextLength()) return 0;
  QTextCursor c(impl_->text->document());
  c.setPosition(pos + 1);
  const QTextCharFormat f = c.charFormat();
  return f.hasProperty(QTextFormat::FontPixelSize) ? f.intProperty(QTextFormat::FontPixelSize) : f.font().pixelSize();
}

int CRichEditUI::GetParagraphIndent(int pos) const {
  if (!impl_->text) return 0;
  // Reverses the division by 15 in InsertText; adding 0.5 rounds to the nearest twip instead of
  // cutting off.
  return static_cast<int>(impl_->text->document()->findBlock(pos).blockFormat().leftMargin() * 15.0 + 0.5);
}

int CRichEditUI::GetLineCount() const {
  if (impl_->line) return 1;
  // Counts paragraphs, so a long paragraph wrapped over several rows is one line.
  return impl_->text ? impl_->text->document()->blockCount() : 0;
}

int CRichEditUI::GetContentHeight() const {
  if (impl_->line) return impl_->line->sizeHint().height();
  if (!impl_->text) return 0;
  QTextDocument* doc = impl_->text->document();
  // Sets the layout to the viewport's present width before measuring, as the height depends on
  // where lines wrap.
  doc->setTextWidth(impl_->text->viewport()->width());
  return static_cast<int>(doc->documentLayout()->documentSize().height() + 0.5);
}

void CRichEditUI::Copy() {
  if (impl_->text) {
    if (impl_->text->textCursor().hasSelection()) impl_->text->copy();
    return;
  }
  std::u16string s = GetSelText();
  if (!s.empty()) QGuiApplication::clipboard()->setText(ToQt(s));
}

void CRichEditUI::Cut() {
  if (readOnly_) return;
  if (impl_->text) {
    if (impl_->text->textCursor().hasSelection()) impl_->text->cut();
    return;
  }
  Copy();
  if (!GetSelText().empty()) ReplaceSel(u"");
}

void CRichEditUI::Paste() {
  if (readOnly_) return;
  if (impl_->text) {
    impl_->text->paste();
    return;
  }
  // The password field takes the clipboard's plain text directly, without asking the OLE callback.
  QString t = QGuiApplication::clipboard()->text();
  if (!t.isEmpty()) ReplaceSel(FromQt(t));
}

void CRichEditUI::Clear() { SetText(u"", true); }

// Objects take one position each, so the rest of the range is characters. Five positions with two
// objects leave three characters and set all four bits; a single selected object gives SEL_OBJECT
// alone.
unsigned CRichEditUI::GetSelectionType() const {
  int s = 0, e = 0;
  GetSel(s, e);
  if (e <= s) return SEL_EMPTY;
  const int objects = impl_->text ? impl_->text->ObjectCount(s, e) : 0;
  const int chars = (e - s) - objects;
  unsigned type = SEL_EMPTY;
  if (chars > 0) type |= SEL_TEXT | (chars > 1 ? SEL_MULTICHAR : 0);
  if (objects > 0) type |= SEL_OBJECT | (objects > 1 ? SEL_MULTIOBJECT : 0);
  return type;
}

ITextServices* CRichEditUI::GetTextServices() { return &impl_->services; }
ITextHost* CRichEditUI::GetTextHost() { return &impl_->services; }
IRichEditOle* CRichEditUI::GetRichEditOle() { return &impl_->services; }

void CRichEditUI::SetOleCallback(IRichEditOleCallback* callback) {
  // The new reference is taken before the old one is released, so installing the same callback
  // again cannot drop its count to zero in between.
  if (callback != nullptr) callback->AddRef();
  if (impl_->callback != nullptr) impl_->callback->Release();
  impl_->callback = callback;
}

// Adds no reference; a caller who keeps the pointer must take one.
IRichEditOleCallback* CRichEditUI::GetOleCallback() const { return impl_->callback; }

int CRichEditUI::GetObjectCount() const {
  return impl_->text ? impl_->text->ObjectCount(0, GetTextLength()) : 0;
}

void CRichEditUI::EndDown() {
  if (impl_->text) impl_->text->verticalScrollBar()->setValue(impl_->text->verticalScrollBar()->maximum());
}

void CRichEditUI::SetFocus() {
  CControlUI::SetFocus();
  if (editor() != nullptr) editor()->setFocus(Qt::OtherFocusReason);
}

void CRichEditUI::SetEnabled(bool enabled) {
  CControlUI::SetEnabled(enabled);
  if (editor() != nullptr) editor()->setEnabled(enabled);
}

void CRichEditUI::SetAttribute(std::u16string_view name, std::u16string_view value) {
  if (name == u"text") SetText(std::u16string(value), false);
  else if (name == u"readonly") SetReadOnly(ParseBool(value));
  else if (name == u"multiline") SetMultiLine(ParseBool(value));
  else if (name == u"password") SetPasswordMode(ParseBool(value));
  else if (name == u"wantreturn") SetWantReturn(ParseBool(value));
  else if (name == u"maxchar" || name == u"maxchars" || name == u"limittext") SetLimitText(ParseInt(value).value_or(0));
  else if (name == u"vscrollbar") {
    // Remembered even when it cannot be applied now, for Rebuild or a later switch to multi-line.
    impl_->vscroll = ParseBool(value);
    if (impl_->text && multiLine_)
      impl_->text->setVerticalScrollBarPolicy(impl_->vscroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  } else if (name == u"tipvalue" || name == u"prompttext") {
    impl_->prompt = ToQt(value);
    if (impl_->line) impl_->line->setPlaceholderText(impl_->prompt);
    if (impl_->text) impl_->text->setPlaceholderText(impl_->prompt);
  } else {
    // An attribute handled by the base class may alter what the editor's style is drawn from, so
    // the style is applied again.
    CControlUI::SetAttribute(name, value);
    if (editor() != nullptr) ApplyEditorStyle(editor(), *this);
  }
}

void CRichEditUI::SetPos(RECT rc) {
  // The base class takes the new position first, because the content rectangle for the editor is
  // read from it below.
  CControlUI::SetPos(rc);
  if (editor() == nullptr) return;
  ApplyEditorStyle(editor(), *this);
  editor()->setGeometry(ToQRect(GetContentRect()));
}

// Draws only the background; the text is painted by the hosted editor, a child widget on top.
void CRichEditUI::Paint(QPainter& painter) { PaintBackground(painter); }

}  // namespace platform

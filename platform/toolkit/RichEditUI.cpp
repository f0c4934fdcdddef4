/*
 * Hosts a Qt line editor or text editor inside a control and keeps the two interchangeable.
 * Settings live in the control and its Impl, so Rebuild can replace the editor when the multi-line
 * or password mode changes and carry the text over. Edits come back through the editor's
 * textChanged signal, which first enforces the length limit and then notifies the window. The
 * editor draws the text itself; the control supplies the background, style and geometry.
 */
#include "platform/toolkit/RichEditUI.h"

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
#include <QTextEdit>

#include "platform/toolkit/internal/ControlWidget.h"
#include "platform/toolkit/internal/EditorStyle.h"
#include "platform/toolkit/PaintManagerUI.h"
#include "platform/toolkit/WindowImplBase.h"
#include "platform/toolkit/internal/QtConversions.h"

namespace platform {
namespace {

// Keys and presses of the hosted editor that belong to the control: Enter becomes "return"
// when the control wants it, a right press goes to the window (which shows its own menu).
class EditorFilter : public QObject {
 public:
  EditorFilter(std::function<bool()> onReturn, std::function<void(QWidget*, QPoint)> onRightPress)
      : onReturn_(std::move(onReturn)), onRightPress_(std::move(onRightPress)) {}
  bool eventFilter(QObject* obj, QEvent* e) override {
    if (e->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(e);
      // An empty callback lets Enter through to the editor. A callback that returns true consumes
      // the key, so no line break is inserted.
      if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && onReturn_ && onReturn_()) return true;
    } else if (e->type() == QEvent::MouseButtonPress && obj->isWidgetType()) {
      auto* m = static_cast<QMouseEvent*>(e);
      if (m->button() == Qt::RightButton) {
        onRightPress_(static_cast<QWidget*>(obj), m->position().toPoint());
        // Consumed here, so the editor itself never handles the right press.
        return true;
      }
    }
    return QObject::eventFilter(obj, e);
  }

 private:
  std::function<bool()> onReturn_;
  std::function<void(QWidget*, QPoint)> onRightPress_;
};

}  // namespace

struct CRichEditUI::Impl {
  QPointer<QTextEdit> text;
  QPointer<QLineEdit> line;
  // While set, textChanged sends no notification; the length limit still applies.
  bool silent = false;
  // Marks the limit's own text change, which would otherwise enter EnforceLimit again.
  bool limiting = false;
  // Kept here so that switching between the single- and multi-line editor keeps them.
  QString prompt;
  bool vscroll = true;
};

CRichEditUI::CRichEditUI() : impl_(new Impl) { Rebuild(); }

CRichEditUI::~CRichEditUI() {
  // The editors are children of the control's widget and are not deleted here. Their signals
  // capture this object, so they are cut off before impl_ goes away.
  if (impl_->text) QObject::disconnect(impl_->text, nullptr, nullptr, nullptr);
  if (impl_->line) QObject::disconnect(impl_->line, nullptr, nullptr, nullptr);
  delete impl_;
}

QWidget* CRichEditUI::editor() const {
  if (impl_->line) return impl_->line;
  return impl_->text;
}

// Creates the editor for the current mode, at construction and after each mode change. The text is
// read before the old editor is dropped and set before the new signals are connected, so a rebuild
// sends no textchanged. Selection, undo history and character colours are not carried over.
void CRichEditUI::Rebuild() {
  std::u16string old = (impl_->line || impl_->text) ? GetText() : std::u16string();
  if (impl_->text) {
    QObject::disconnect(impl_->text, nullptr, nullptr, nullptr);
    // Deleted later because the rebuild may have been started from one of this editor's own
    // signals.
    impl_->text->deleteLater();
  }
  if (impl_->line) {
    QObject::disconnect(impl_->line, nullptr, nullptr, nullptr);
    impl_->line->deleteLater();
  }
  auto changed = [this] {
    // Runs before the notification, so the receiver reads text that is already cut to the limit.
    EnforceLimit();
    if (!impl_->silent && GetManager() != nullptr) GetManager()->SendNotify(this, kNotifyTextChanged);
  };
  auto rightPress = [this](QWidget* from, QPoint local) {
    CPaintManagerUI* m = GetManager();
    if (m == nullptr || m->GetWindow() == nullptr) return;
    // The press arrives in the coordinates of the editor or its viewport, while the window expects
    // client coordinates.
    POINT pt = WidgetPointToClient(from, QPointF(local));
    m->GetWindow()->DispatchInput(WM_RBUTTONDOWN, 0, MAKELPARAM(pt.x, pt.y));
  };
  // Password mode uses the line editor even when multi-line is on, since only that one can mask
  // its text.
  if (!multiLine_ || password_) {
    auto* e = new QLineEdit(widget());
    e->setContextMenuPolicy(Qt::NoContextMenu);
    e->setFrame(false);
    e->setEchoMode(password_ ? QLineEdit::Password : QLineEdit::Normal);
    e->setReadOnly(readOnly_);
    e->setPlaceholderText(impl_->prompt);
    // Set before the text, so carried-over text that is too long is cut here.
    if (maxChar_ > 0) e->setMaxLength(maxChar_);
    e->setText(ToQt(old));
    QObject::connect(e, &QLineEdit::textChanged, e, [changed](const QString&) { changed(); });
    QObject::connect(e, &QLineEdit::returnPressed, e, [this] {
      if (GetManager() != nullptr) GetManager()->SendNotify(this, kNotifyReturn);
    });
    // Needs no Enter callback: returnPressed above already reports the key, whatever wantReturn_
    // says.
    auto* filter = new EditorFilter({}, rightPress);
    filter->setParent(e);
    e->installEventFilter(filter);
    impl_->line = e;
    // deleteLater leaves the old pointer set until the event loop runs, so it is cleared by hand;
    // exactly one of the two must be in use.
    impl_->text = nullptr;
  } else {
    auto* e = new QTextEdit(widget());
    e->setContextMenuPolicy(Qt::NoContextMenu);
    e->setAcceptRichText(false);
    e->setFrameShape(QFrame::NoFrame);
    e->setReadOnly(readOnly_);
    e->setPlainText(ToQt(old));
    e->viewport()->setAutoFillBackground(false);
    e->document()->setDocumentMargin(0);  // the control's inset alone places the text
    e->setPlaceholderText(impl_->prompt);
    e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    e->setVerticalScrollBarPolicy(impl_->vscroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    QObject::connect(e, &QTextEdit::textChanged, e, changed);
    auto* filter = new EditorFilter(
        [this] {
          // Returning false leaves Enter to the editor, which inserts a line break.
          if (wantReturn_) return false;
          if (GetManager() != nullptr) GetManager()->SendNotify(this, kNotifyReturn);
          return true;
        },
        rightPress);
    filter->setParent(e);
    e->installEventFilter(filter);
    // Mouse presses reach the viewport and keys reach the editor, so the filter is installed on
    // both.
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
  if (impl_->text) return FromQt(impl_->text->toPlainText());
  return {};
}

int CRichEditUI::GetTextLength() const { return static_cast<int>(GetText().size()); }

// Setting identical text does nothing and sends nothing, even with notify on. The previous silent
// flag is restored at the end rather than cleared, so nested calls keep the outer setting.
void CRichEditUI::SetText(const std::u16string& text, bool notify) {
  if (GetText() == text) return;
  bool was = impl_->silent;
  impl_->silent = !notify;
  if (impl_->line) impl_->line->setText(ToQt(text));
  else if (impl_->text) impl_->text->setPlainText(ToQt(text));
  impl_->silent = was;
}

// Cuts the text to maxChar_ UTF-16 units without a notification of its own. With a limit of 5,
// "abcdefg" becomes "abcde"; the nested textChanged is ignored, and the outer handler then reports
// the shortened text unless it is silent too.
void CRichEditUI::EnforceLimit() {
  if (maxChar_ <= 0 || impl_->limiting) return;
  std::u16string t = GetText();
  if (static_cast<int>(t.size()) <= maxChar_) return;
  impl_->limiting = true;
  bool was = impl_->silent;
  impl_->silent = true;
  if (impl_->line) impl_->line->setText(ToQt(t.substr(0, static_cast<size_t>(maxChar_))));
  else if (impl_->text) {
    impl_->text->setPlainText(ToQt(t.substr(0, static_cast<size_t>(maxChar_))));
    // Replacing the whole text moves the cursor to the start, so it is put back at the end for
    // further typing.
    impl_->text->moveCursor(QTextCursor::End);
  }
  impl_->silent = was;
  impl_->limiting = false;
}

void CRichEditUI::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  if (impl_->line) impl_->line->setReadOnly(readOnly);
  if (impl_->text) impl_->text->setReadOnly(readOnly);
}

void CRichEditUI::SetMultiLine(bool on) {
  if (multiLine_ == on) return;
  multiLine_ = on;
  Rebuild();
}

void CRichEditUI::SetPasswordMode(bool on) {
  if (password_ == on) return;
  password_ = on;
  Rebuild();
}

void CRichEditUI::SetLimitText(int count) {
  maxChar_ = count > 0 ? count : 0;
  // The line editor has no unlimited setting, so 32767, Qt's default, stands for no limit.
  if (impl_->line) impl_->line->setMaxLength(maxChar_ > 0 ? maxChar_ : 32767);
  EnforceLimit();
}

// Out-of-range ends mean the end of the text, and an invalid start collapses onto the end. For
// five characters, (0, -1) selects everything and (-1, -1) puts the cursor after the last one.
void CRichEditUI::SetSel(int start, int end) {
  int len = GetTextLength();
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

void CRichEditUI::GetSel(int& start, int& end) const {
  start = end = 0;
  if (impl_->line) {
    if (impl_->line->hasSelectedText()) {
      start = impl_->line->selectionStart();
      end = impl_->line->selectionEnd();
    } else {
      // Without a selection both ends report the cursor position.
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

// Unlike SetSel, a negative end gives an empty result instead of meaning the end of the text. From
// "hello", (1, 3) gives "el".
std::u16string CRichEditUI::GetTextRange(int start, int end) const {
  std::u16string t = GetText();
  if (start < 0) start = 0;
  if (end > static_cast<int>(t.size())) end = static_cast<int>(t.size());
  if (end <= start) return {};
  return t.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

void CRichEditUI::ReplaceSel(const std::u16string& text) {
  if (impl_->line) impl_->line->insert(ToQt(text));
  else if (impl_->text) impl_->text->textCursor().insertText(ToQt(text));
}

// Replaces the selection with coloured text and indents the paragraphs it touches. The line editor
// has no formatting, so there the colour and indent are ignored.
void CRichEditUI::InsertText(const std::u16string& text, COLOR color, int startIndentTwips) {
  if (impl_->line) {
    impl_->line->insert(ToQt(text));
    return;
  }
  if (!impl_->text) return;
  QTextCursor c = impl_->text->textCursor();
  int start = c.selectionStart();
  QTextCharFormat format;
  // Forces the top byte to opaque, so a colour given as plain RGB is visible.
  format.setForeground(ToQColor(color | 0xFF000000u));
  c.insertText(ToQt(text), format);
  int end = c.position();
  // The margin belongs to paragraphs, so a second cursor selects the inserted range and leaves the
  // first one in place.
  QTextCursor para(impl_->text->document());
  para.setPosition(start);
  para.setPosition(end, QTextCursor::KeepAnchor);
  QTextBlockFormat block;
  // Fifteen twips make one pixel at 96 DPI, so 300 twips give a margin of 20.
  block.setLeftMargin(startIndentTwips / 15.0);
  para.mergeBlockFormat(block);
  c.setPosition(end);
  impl_->text->setTextCursor(c);
}

COLOR CRichEditUI::GetCharColor(int pos) const {
  if (!impl_->text || pos < 0 || pos >= GetTextLength()) return 0;
  QTextCursor c(impl_->text->document());
  c.setPosition(pos + 1);  // the format of the character before the cursor
  // The top byte is set, so black text returns 0xFF000000 and stays distinct from the 0 returned
  // when there is no colour to report.
  return 0xFF000000u | FromQColor(c.charFormat().foreground().color());
}

int CRichEditUI::GetLineCount() const {
  if (impl_->line) return 1;
  // Counts paragraphs; a long one wrapped over several rows still counts as one.
  return impl_->text ? impl_->text->document()->blockCount() : 0;
}

void CRichEditUI::Copy() {
  std::u16string s = GetSelText();
  if (!s.empty()) QGuiApplication::clipboard()->setText(ToQt(s));
}

void CRichEditUI::Cut() {
  if (readOnly_) return;
  Copy();
  // Inserting an empty string removes the selection.
  if (!GetSelText().empty()) ReplaceSel(u"");
}

void CRichEditUI::Paste() {
  if (readOnly_) return;
  QString t = QGuiApplication::clipboard()->text();
  if (!t.isEmpty()) ReplaceSel(FromQt(t));
}

void CRichEditUI::Clear() { SetText(u"", true); }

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
    impl_->vscroll = ParseBool(value);
    if (impl_->text)
      impl_->text->setVerticalScrollBarPolicy(impl_->vscroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  } else if (name == u"tipvalue" || name == u"prompttext") {
    // Stored as well as applied, because Rebuild gives the prompt to the next editor.
    impl_->prompt = ToQt(value);
    if (impl_->line) impl_->line->setPlaceholderText(impl_->prompt);
    if (impl_->text) impl_->text->setPlaceholderText(impl_->prompt);
  } else {
    CControlUI::SetAttribute(name, value);
    // The base class may have changed a font or colour, which the hosted editor has to pick up.
    if (editor() != nullptr) ApplyEditorStyle(editor(), *this);
  }
}

// The base class takes the new rectangle first, because the editor is then placed inside the
// content rectangle.
void CRichEditUI::SetPos(RECT rc) {
  CControlUI::SetPos(rc);
  if (editor() == nullptr) return;
  ApplyEditorStyle(editor(), *this);
  editor()->setGeometry(ToQRect(GetContentRect()));
}

void CRichEditUI::Paint(QPainter& painter) { PaintBackground(painter); }

}  // namespace platform

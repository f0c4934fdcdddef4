/*
 * Hosts a QLineEdit inside the control's own widget, so typing, selection and masking are Qt's
 * work. The text lives in the editor: GetText reads it there, and changes return as Qt signals
 * that go out as notifications while a manager is attached.
 */
#include "platform/toolkit/EditUI.h"

#include <QLineEdit>
#include <QPointer>

#include "platform/toolkit/internal/ControlWidget.h"
#include "platform/toolkit/internal/EditorStyle.h"
#include "platform/toolkit/internal/QtConversions.h"

namespace platform {

struct CEditUI::Impl {
  QPointer<QLineEdit> edit;
  // Set while SetText runs with notify false; setText emits textChanged before it returns, so the
  // flag is still up when the lambda tests it.
  bool silent = false;
};

CEditUI::CEditUI() : impl_(new Impl) {
  impl_->edit = new QLineEdit(widget());
  impl_->edit->setFrame(false);
  impl_->edit->setAttribute(Qt::WA_MacShowFocusRect, false);
  QObject::connect(impl_->edit, &QLineEdit::textChanged, impl_->edit, [this](const QString&) {
    if (!impl_->silent && GetManager() != nullptr) GetManager()->SendNotify(this, kNotifyTextChanged);
  });
  QObject::connect(impl_->edit, &QLineEdit::returnPressed, impl_->edit, [this] {
    if (GetManager() != nullptr) GetManager()->SendNotify(this, kNotifyReturn);
  });
}

CEditUI::~CEditUI() {
  // The editor goes with the widget (deleted later); no signal may reach us from now on.
  if (impl_->edit) QObject::disconnect(impl_->edit, nullptr, nullptr, nullptr);
  delete impl_;
}

std::u16string CEditUI::GetText() const { return FromQt(impl_->edit->text()); }

void CEditUI::SetText(const std::u16string& text, bool notify) {
  QString q = ToQt(text);
  // Stopping here on equal text also keeps the cursor and undo history, which setText would reset.
  if (impl_->edit->text() == q) return;
  bool was = impl_->silent;
  impl_->silent = !notify;
  impl_->edit->setText(q);
  // Restores the earlier value instead of false, so a nested SetText from a change handler leaves
  // the outer call's setting intact.
  impl_->silent = was;
}

bool CEditUI::IsReadOnly() const { return impl_->edit->isReadOnly(); }
void CEditUI::SetReadOnly(bool readOnly) { impl_->edit->setReadOnly(readOnly); }
bool CEditUI::IsPasswordMode() const { return impl_->edit->echoMode() == QLineEdit::Password; }
void CEditUI::SetPasswordMode(bool on) { impl_->edit->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal); }
int CEditUI::GetMaxChar() const { return impl_->edit->maxLength(); }
// Zero or less means no special limit and gives 32767, QLineEdit's default.
void CEditUI::SetMaxChar(int count) { impl_->edit->setMaxLength(count > 0 ? count : 32767); }

// A negative or too large end becomes the text length, then a negative start becomes that end.
// With "hello", (0, -1) selects all five characters and (-1, -1) puts the cursor after the "o".
void CEditUI::SetSel(int start, int end) {
  int len = static_cast<int>(impl_->edit->text().size());
  if (end < 0 || end > len) end = len;
  if (start < 0) start = end;
  impl_->edit->setSelection(start, end - start);
}

void CEditUI::SetFocus() {
  CControlUI::SetFocus();
  impl_->edit->setFocus(Qt::OtherFocusReason);
}

void CEditUI::SetEnabled(bool enabled) {
  CControlUI::SetEnabled(enabled);
  impl_->edit->setEnabled(enabled);
}

void CEditUI::SetAttribute(std::u16string_view name, std::u16string_view value) {
  // Text from a skin is set silently, so loading one sends no "textchanged".
  if (name == u"text") SetText(std::u16string(value), false);
  else if (name == u"readonly") SetReadOnly(ParseBool(value));
  else if (name == u"password") SetPasswordMode(ParseBool(value));
  else if (name == u"maxchar" || name == u"maxchars") SetMaxChar(ParseInt(value).value_or(0));
  else if (name == u"tipvalue" || name == u"prompttext") impl_->edit->setPlaceholderText(ToQt(value));
  else {
    CControlUI::SetAttribute(name, value);
    ApplyEditorStyle(impl_->edit, *this);
  }
}

void CEditUI::SetPos(RECT rc) {
  CControlUI::SetPos(rc);
  ApplyEditorStyle(impl_->edit, *this);
  // Comes after the base SetPos, because the content area is derived from the new rectangle.
  impl_->edit->setGeometry(ToQRect(GetContentRect()));
}

void CEditUI::Paint(QPainter& painter) { PaintBackground(painter); }

}  // namespace platform

/*
 * Shows a modal question through Qt, or hands it to an installed answerer and shows no window.
 * Both paths reduce the result to IDOK or IDCANCEL. The scoped helper installs itself as the
 * answerer and puts the previous one back when it ends.
 */
#include "platform/toolkit/MessageBox.h"

#include <QMessageBox>
#include <QPushButton>

#include "platform/toolkit/internal/ControlWidget.h"
#include "platform/toolkit/internal/NativeWindows.h"
#include "platform/toolkit/internal/QtConversions.h"

namespace platform {
namespace {

MessageBoxAnswerer& answerer() {
  static MessageBoxAnswerer a;
  return a;
}

}  // namespace

MessageBoxAnswerer SetMessageBoxAnswerer(MessageBoxAnswerer a) {
  MessageBoxAnswerer old = std::move(answerer());
  answerer() = std::move(a);
  return old;
}

int MessageBox(HWND owner, const std::u16string& text, const std::u16string& caption, unsigned type) {
  // The low four bits choose the buttons; a value other than MB_OKCANCEL gives a single OK button.
  const bool okCancel = (type & 0xF) == MB_OKCANCEL;
  MessageBoxCall call{owner, text, caption, type, {u"确定"}};
  if (okCancel) call.buttons.push_back(u"取消");
  if (answerer()) {
    int answer = answerer()(call);
    // Cancel counts only if the box offers it, so IDCANCEL for an OK-only box becomes IDOK.
    return answer == IDCANCEL && okCancel ? IDCANCEL : IDOK;
  }
  QMessageBox box(NativeWidget(owner));
  box.setTextFormat(Qt::PlainText);
  box.setText(ToQt(text));
  box.setWindowTitle(ToQt(caption));
  if (type & MB_ICONWARNING) box.setIcon(QMessageBox::Warning);
  else if (type & MB_ICONINFORMATION) box.setIcon(QMessageBox::Information);
  QPushButton* ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
  QPushButton* cancel = okCancel ? box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole) : nullptr;
  box.setDefaultButton(ok);
  // Escape and the close button pick this one, so closing an OK-only box yields IDOK.
  box.setEscapeButton(cancel != nullptr ? static_cast<QAbstractButton*>(cancel) : ok);
  // A title and a close button, nothing else: the window manager shows no minimise or
  // maximise button on a question.
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  if (type & MB_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
  box.setWindowFlags(flags);
  box.exec();
  return cancel != nullptr && box.clickedButton() == cancel ? IDCANCEL : IDOK;
}

ScopedMessageBoxAnswers::ScopedMessageBoxAnswers(int defaultAnswer) : defaultAnswer_(defaultAnswer) {
  previous_ = SetMessageBoxAnswerer([this](const MessageBoxCall& c) {
    calls_.push_back(c);
    if (answers_.empty()) return defaultAnswer_;
    int a = answers_.front();
    answers_.pop_front();
    return a;
  });
}

// Nested scopes must end in reverse order, because each installed lambda points at its own object.
ScopedMessageBoxAnswers::~ScopedMessageBoxAnswers() { SetMessageBoxAnswerer(std::move(previous_)); }

}  // namespace platform

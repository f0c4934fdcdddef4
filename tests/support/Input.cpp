#include "tests/support/Input.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QTextEdit>

#include "platform/toolkit/ControlUI.h"
#include "platform/toolkit/ForeignWindow.h"
#include "platform/toolkit/internal/ControlWidget.h"

namespace olvex::test {
namespace {

bool CanTakeInput(platform::CControlUI* control) {
  return control != nullptr && control->IsVisibleOnScreen() && control->IsEnabled();
}

// The widget that takes the keys: an edit's hosted Qt editor, else the control's own widget.
QWidget* KeyTarget(platform::CControlUI* control) {
  QWidget* w = control->widget();
  if (auto* line = w->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly)) return line;
  if (auto* text = w->findChild<QTextEdit*>(QString(), Qt::FindDirectChildrenOnly)) return text;
  return w;
}

// One key event per character; a character with no key of its own (Chinese, say) arrives as
// an input method delivers it to a widget without one: a key event that carries the text.
void TypeKeys(QWidget* target, const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c.unicode() >= 0x20 && c.unicode() < 0x7f) {
      QTest::keyClick(target, c.toLatin1());
      continue;
    }
    const qsizetype n = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, text.mid(i, n), Qt::NoModifier);
    i += n - 1;
  }
}

}  // namespace

bool Click(platform::CControlUI* control) {
  if (control == nullptr || !control->IsVisibleOnScreen() || control->widget() == nullptr) return false;
  const bool enabled = control->IsEnabled();
  QWidget* w = control->widget();
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
  return enabled;
}

bool Type(platform::CControlUI* control, const std::u16string& text) {
  if (!CanTakeInput(control) || control->widget() == nullptr) return false;
  QWidget* target = KeyTarget(control);
  target->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
  if (text.empty()) {
    QTest::keyClick(target, Qt::Key_Delete);
  } else {
    TypeKeys(target, QString::fromStdU16String(text));
  }
  return true;
}

bool TypeMore(platform::CControlUI* control, const std::u16string& text) {
  if (!CanTakeInput(control) || control->widget() == nullptr) return false;
  QWidget* target = KeyTarget(control);
  target->setFocus(Qt::MouseFocusReason);
  TypeKeys(target, QString::fromStdU16String(text));
  return true;
}

bool PressKey(platform::CControlUI* control, Qt::Key key) {
  if (!CanTakeInput(control) || control->widget() == nullptr) return false;
  QTest::keyClick(KeyTarget(control), key);
  return true;
}

bool ClickButtonIn(platform::HWND window, const std::u16string& text) {
  QWidget* w = platform::WidgetOfWindow(window);
  if (w == nullptr) return false;
  const QString label = QString::fromStdU16String(text);
  for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
    if (b->text() != label || !b->isVisible()) continue;
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
    return b->isEnabled();
  }
  return false;
}

bool CloseAsTheUserDoes(platform::HWND window) {
  QWidget* w = platform::WidgetOfWindow(window);
  if (w == nullptr || !w->isWindow()) return false;
  w->close();
  return true;
}

}  // namespace olvex::test

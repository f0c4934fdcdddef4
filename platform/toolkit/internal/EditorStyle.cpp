#include "platform/toolkit/internal/EditorStyle.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPalette>
#include <QProxyStyle>

#include "platform/toolkit/internal/FontResolver.h"
#include "platform/toolkit/internal/QtConversions.h"

namespace platform {
namespace {

// The style of the hosted line editors: the application's, with password marks of the editor's
// own font.
class EditorProxyStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    if (hint == SH_LineEdit_PasswordCharacter && widget != nullptr) return PasswordCharacterFor(widget->font()).unicode();
    return QProxyStyle::styleHint(hint, option, widget, data);
  }
};

QStyle* EditorStyleInstance() {
  static QStyle* style = new EditorProxyStyle();  // lives as long as the process, like the app style
  return style;
}

}  // namespace

QChar PasswordCharacterFor(const QFont& font) {
  // The usual "●" is a full-width disc in CJK fonts, far larger than the digits beside it.
  const QFontMetrics fm(font);
  const int digit = fm.horizontalAdvance(QLatin1Char('0'));
  for (char16_t c : {u'\u2022', u'\u2219', u'\u00B7'})  // bullet, bullet operator, middle dot
    if (fm.inFont(QChar(c)) && fm.horizontalAdvance(QChar(c)) <= digit * 5 / 4) return QChar(c);
  return QLatin1Char('*');
}

void ApplyEditorStyle(QWidget* editor, const CControlUI& control) {
  const CPaintManagerUI* m = control.GetManager();
  bool restyle = false;
  auto* line = qobject_cast<QLineEdit*>(editor);
  if (line != nullptr && line->style() != EditorStyleInstance()) {
    line->setStyle(EditorStyleInstance());
    restyle = true;
  }
  const QFont font = ToQFont(m != nullptr ? m->GetFont(control.GetFont()) : FontSpec{});
  if (editor->font() != font) {
    editor->setFont(font);
    restyle = true;
  }
  QPalette pal = editor->palette();
  COLOR c = control.GetTextColor() != 0 ? control.GetTextColor() : 0xFF000000;
  pal.setColor(QPalette::Text, ToQColor(c));
  pal.setColor(QPalette::Base, Qt::transparent);
  pal.setColor(QPalette::Window, Qt::transparent);
  editor->setPalette(pal);
  editor->setAutoFillBackground(false);
  // A line editor reads its password mark from the style when told the style changed.
  if (line != nullptr && restyle) {
    QEvent changed(QEvent::StyleChange);
    QCoreApplication::sendEvent(line, &changed);
  }
}

}  // namespace platform

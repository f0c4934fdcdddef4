#include "platform/toolkit/internal/EditorStyle.h"

#include <QPalette>

#include "platform/toolkit/internal/FontResolver.h"
#include "platform/toolkit/internal/QtConversions.h"

namespace platform {

void ApplyEditorStyle(QWidget* editor, const CControlUI& control) {
  const CPaintManagerUI* m = control.GetManager();
  editor->setFont(ToQFont(m != nullptr ? m->GetFont(control.GetFont()) : FontSpec{}));
  QPalette pal = editor->palette();
  COLOR c = control.GetTextColor() != 0 ? control.GetTextColor() : 0xFF000000;
  pal.setColor(QPalette::Text, ToQColor(c));
  pal.setColor(QPalette::Base, Qt::transparent);
  pal.setColor(QPalette::Window, Qt::transparent);
  editor->setPalette(pal);
  editor->setAutoFillBackground(false);
}

}  // namespace platform

/*
 * Copies a control's font and text colour to a hosted editor and makes its background transparent,
 * so what the control paints shows through.
 */
#include "platform/toolkit/EditorStyle.h"

#include <QPalette>

#include "platform/toolkit/FontResolver.h"

namespace platform {

void ApplyEditorStyle(QWidget* editor, const CControlUI& control) {
  const CPaintManagerUI* m = control.GetManager();
  editor->setFont(ToQFont(m != nullptr ? m->GetFont(control.GetFont()) : FontSpec{}));
  QPalette pal = editor->palette();
  // Colour 0 means unset and becomes opaque black. The alpha is the top byte: 0x80FF0000 gives red
  // 255, alpha 128.
  COLOR c = control.GetTextColor() != 0 ? control.GetTextColor() : 0xFF000000;
  QColor text((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF, (c >> 24) & 0xFF);
  pal.setColor(QPalette::Text, text);
  pal.setColor(QPalette::Base, Qt::transparent);
  pal.setColor(QPalette::Window, Qt::transparent);
  editor->setPalette(pal);
  editor->setAutoFillBackground(false);
}

}  // namespace platform

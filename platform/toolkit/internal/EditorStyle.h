// Look of the hosted Qt editors (toolkit-internal): transparent, frameless, skin font and colour,
// password marks sized for the font.
#pragma once

#include <QChar>
#include <QFont>
#include <QWidget>

#include "platform/toolkit/ControlUI.h"
#include "platform/toolkit/PaintManagerUI.h"

namespace platform {

void ApplyEditorStyle(QWidget* editor, const CControlUI& control);
// The mark a password field shows per character in `font`: a bullet no wider than a digit.
QChar PasswordCharacterFor(const QFont& font);

}  // namespace platform

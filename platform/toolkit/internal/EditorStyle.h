// Look of the hosted Qt editors (toolkit-internal): transparent, frameless, skin font and colour.
#pragma once

#include <QWidget>

#include "platform/toolkit/ControlUI.h"
#include "platform/toolkit/PaintManagerUI.h"

namespace platform {

void ApplyEditorStyle(QWidget* editor, const CControlUI& control);

}  // namespace platform

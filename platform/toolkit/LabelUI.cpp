/*
 * Draws a text over the control's background, left-aligned and vertically centred unless the
 * alignment is changed.
 */
#include "platform/toolkit/LabelUI.h"

namespace platform {

CLabelUI::CLabelUI() { align_ = DT_LEFT | DT_VCENTER; }

void CLabelUI::SetAttribute(std::u16string_view name, std::u16string_view value) {
  if (name == u"endellipsis") SetEndEllipsis(ParseBool(value));
  else if (name == u"wordbreak") SetWordBreak(ParseBool(value));
  else CControlUI::SetAttribute(name, value);
}

void CLabelUI::Paint(QPainter& painter) {
  PaintBackground(painter);
  // GetText is virtual, so a subclass overriding it changes what is drawn.
  PaintText(painter, GetText(), GetTextColor(), endEllipsis_, wordBreak_, align_);
}

}  // namespace platform

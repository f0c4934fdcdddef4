/*
 * Paints a bar whose filled share follows the value's place in its range. The setters keep min <=
 * value <= max, which both the clamp and the fill calculation rely on.
 */
#include "platform/toolkit/ProgressUI.h"
#include "platform/toolkit/internal/QtConversions.h"

#include <QPainter>

#include <algorithm>

namespace platform {

CProgressUI::CProgressUI() { align_ = DT_CENTER | DT_VCENTER; }

// A minimum above the maximum pulls the maximum up: with 0 to 100 and value 50, a minimum of 120
// makes all three 120.
void CProgressUI::SetMinValue(int v) { min_ = v; if (max_ < min_) max_ = min_; SetValue(value_); }
void CProgressUI::SetMaxValue(int v) { max_ = std::max(v, min_); SetValue(value_); }
void CProgressUI::SetValue(int v) { value_ = std::clamp(v, min_, max_); Invalidate(); }

void CProgressUI::SetAttribute(std::u16string_view name, std::u16string_view value) {
  if (name == u"min") SetMinValue(ParseInt(value).value_or(0));
  else if (name == u"max") SetMaxValue(ParseInt(value).value_or(100));
  else if (name == u"value") SetValue(ParseInt(value).value_or(0));
  else if (name == u"hor") { horizontal_ = ParseBool(value); Invalidate(); }
  else if (name == u"forecolor") { foreColor_ = ParseColor(value).value_or(0); Invalidate(); }
  else if (name == u"foreimage") { foreImage_ = ParseImageSpec(value).value_or(ImageSpec{}); Invalidate(); }
  else CLabelUI::SetAttribute(name, value);
}

void CProgressUI::Paint(QPainter& painter) {
  PaintBackground(painter);
  RECT rc = GetPos();
  int span = max_ - min_;
  // An empty range draws no fill and avoids a division by zero. Value 50 in 0 to 200 gives 0.25,
  // or 20 pixels of an 80 pixel width.
  double part = span > 0 ? static_cast<double>(value_ - min_) / span : 0.0;
  QRect fill = horizontal_ ? QRect(0, 0, static_cast<int>(rc.Width() * part), rc.Height())
                           : QRect(0, rc.Height() - static_cast<int>(rc.Height() * part), rc.Width(),
                                   static_cast<int>(rc.Height() * part));
  painter.save();
  painter.setClipRect(fill);
  if (foreColor_ != 0)
    painter.fillRect(fill, ToQColor(foreColor_));
  if (!foreImage_.empty()) PaintImage(painter, foreImage_);
  // Lifts the clip so that the text is drawn across the whole bar.
  painter.restore();
  PaintText(painter, GetText(), GetTextColor(), false, false, align_);
}

}  // namespace platform

/*
 * Draws a clickable label whose background, images and text colour follow its state, and reports a
 * click when the mouse is released inside it. The state flags live in the base control. Paint
 * reads them afresh on each call and resolves background, state image, foreground image and text
 * colour separately, so a skin may define just some of them. Setters store the value and ask for a
 * repaint; no layout is requested here.
 */
#include "platform/toolkit/ButtonUI.h"

#include <QPainter>
#include <memory>

#include "platform/toolkit/PaintManagerUI.h"

namespace platform {
namespace {
// A malformed description becomes an empty ImageSpec, which the paint code treats as no image.
ImageSpec Spec(std::u16string_view v) { return ParseImageSpec(v).value_or(ImageSpec{}); }
}  // namespace

CButtonUI::CButtonUI() { align_ = DT_CENTER | DT_VCENTER; }

void CButtonUI::SetNormalImage(const std::u16string& image) { normalImage_ = Spec(image); Invalidate(); }
void CButtonUI::SetHotImage(const std::u16string& image) { hotImage_ = Spec(image); Invalidate(); }
void CButtonUI::SetPushedImage(const std::u16string& image) { pushedImage_ = Spec(image); Invalidate(); }
void CButtonUI::SetDisabledImage(const std::u16string& image) { disabledImage_ = Spec(image); Invalidate(); }

// A colour of 0 means not set, and the tests run from most to least specific. A pressed button
// with no pushed colour therefore takes the hot colour, and with neither it keeps the plain
// background.
COLOR CButtonUI::GetCurrentBkColor() const {
  if (IsEnabled() && IsPushed() && pushedBkColor_ != 0) return pushedBkColor_;
  if (IsEnabled() && (IsHot() || IsPushed()) && hotBkColor_ != 0) return hotBkColor_;
  return GetBkColor();
}

bool CButtonUI::Activate() {
  if (!IsEnabled() || !IsVisible()) return false;
  if (GetManager() != nullptr) GetManager()->SendNotify(this, kNotifyClick);
  return true;
}

// The base class clears the pushed state first, so a click handler already finds the button
// released. The notification comes last, and no member is touched after it.
void CButtonUI::OnMouseRelease(POINT pt, bool inside) {
  CControlUI::OnMouseRelease(pt, inside);
  if (inside) Activate();
}

void CButtonUI::SetAttribute(std::u16string_view name, std::u16string_view value) {
  if (name == u"hotbkcolor") SetHotBkColor(ParseColor(value).value_or(0));
  else if (name == u"pushedbkcolor") SetPushedBkColor(ParseColor(value).value_or(0));
  else if (name == u"hottextcolor") { hotTextColor_ = ParseColor(value).value_or(0); Invalidate(); }
  else if (name == u"pushedtextcolor") { pushedTextColor_ = ParseColor(value).value_or(0); Invalidate(); }
  else if (name == u"normalimage") SetNormalImage(std::u16string(value));
  else if (name == u"hotimage") SetHotImage(std::u16string(value));
  else if (name == u"pushedimage") SetPushedImage(std::u16string(value));
  else if (name == u"disabledimage") SetDisabledImage(std::u16string(value));
  else if (name == u"foreimage") { foreImage_ = Spec(value); Invalidate(); }
  else if (name == u"hotforeimage") { hotForeImage_ = Spec(value); Invalidate(); }
  else CLabelUI::SetAttribute(name, value);
}

void CButtonUI::PaintStateImages(QPainter& painter) {
  const ImageSpec* img = &normalImage_;
  // A state whose image is empty falls through to the next test and finally to the normal image.
  if (!IsEnabled() && !disabledImage_.empty()) img = &disabledImage_;
  else if (IsEnabled() && IsPushed() && !pushedImage_.empty()) img = &pushedImage_;
  else if (IsEnabled() && IsHot() && !hotImage_.empty()) img = &hotImage_;
  if (!img->empty()) PaintImage(painter, *img);
  const ImageSpec* fore = (IsHot() && !hotForeImage_.empty()) ? &hotForeImage_ : &foreImage_;
  if (!fore->empty()) PaintImage(painter, *fore);
}

void CButtonUI::Paint(QPainter& painter) {
  COLOR normal = GetBkColor();
  COLOR now = GetCurrentBkColor();
  if (now != normal) {
    // Draw with the state colour without changing the attribute.
    SetBkColorForPaint(now);
    PaintBackground(painter);
    // Puts the attribute's own colour back, otherwise the next GetBkColor would return the state
    // colour.
    SetBkColorForPaint(normal);
  } else {
    PaintBackground(painter);
  }
  PaintStateImages(painter);
  COLOR text = GetTextColor();
  // This picks the colour for an enabled button; PaintText replaces it when the control is
  // disabled and has a disabled text colour.
  if (IsEnabled() && IsPushed() && pushedTextColor_ != 0) text = pushedTextColor_;
  else if (IsEnabled() && IsHot() && hotTextColor_ != 0) text = hotTextColor_;
  PaintText(painter, GetText(), text, endEllipsis_, wordBreak_, align_);
}

}  // namespace platform

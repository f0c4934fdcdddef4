/*
 * Adds a lasting selected state to a button. A click runs the button's own activation first, then
 * selects or toggles the option, and the manager walks the control tree to deselect the rest of
 * the group.
 */
#include "platform/toolkit/OptionUI.h"

#include <memory>

#include "platform/toolkit/PaintManagerUI.h"

namespace platform {

COptionUI::~COptionUI() = default;

// Leaves out the group and notification steps of Selected, so deselecting a member cannot set off
// another round.
void COptionUI::DeselectQuietly() {
  if (!selected_) return;
  selected_ = false;
  Invalidate();
}

// With A selected in a group, selecting B clears A silently and only B notifies. The notification
// comes last, when the state is already consistent for the receiver.
void COptionUI::Selected(bool selected, bool notify) {
  if (selected_ == selected) return;
  selected_ = selected;
  if (selected_ && !group_.empty() && GetManager() != nullptr) GetManager()->SelectInGroup(group_, this);
  Invalidate();
  if (notify && GetManager() != nullptr) GetManager()->SendNotify(this, kNotifySelectChanged);
}

bool COptionUI::Activate() {
  // The click's receiver may remove the option, or destroy its window, before it is selected.
  std::weak_ptr<bool> alive = aliveToken();
  if (!CButtonUI::Activate() || alive.expired()) return false;
  // A grouped option is never toggled off by a click; clicking the selected one changes nothing
  // and sends no selectchanged.
  if (!group_.empty()) Selected(true);
  else Selected(!selected_);
  return true;
}

void COptionUI::SetManager(CPaintManagerUI* manager, CControlUI* parent) {
  CButtonUI::SetManager(manager, parent);
  // An option that arrives selected takes the selection of its group.
  if (selected_ && !group_.empty() && manager != nullptr) manager->SelectInGroup(group_, this);
}

void COptionUI::SetAttribute(std::u16string_view name, std::u16string_view value) {
  if (name == u"group") SetGroup(std::u16string(value));
  else if (name == u"selected") Selected(ParseBool(value), false);
  else if (name == u"selectedbkcolor") { selectedBkColor_ = ParseColor(value).value_or(0); Invalidate(); }
  else if (name == u"selectedtextcolor") { selectedTextColor_ = ParseColor(value).value_or(0); Invalidate(); }
  else if (name == u"selectedimage") { selectedImage_ = ParseImageSpec(value).value_or(ImageSpec{}); Invalidate(); }
  else if (name == u"selectedhotimage") { selectedHotImage_ = ParseImageSpec(value).value_or(ImageSpec{}); Invalidate(); }
  else CButtonUI::SetAttribute(name, value);
}

void COptionUI::Paint(QPainter& painter) {
  if (!selected_) {
    CButtonUI::Paint(painter);
    return;
  }
  COLOR normal = GetBkColor();
  // A colour of 0 means not set and falls back to the button's current background.
  SetBkColorForPaint(selectedBkColor_ != 0 ? selectedBkColor_ : GetCurrentBkColor());
  PaintBackground(painter);
  SetBkColorForPaint(normal);
  const ImageSpec& img = (IsHot() && !selectedHotImage_.empty()) ? selectedHotImage_ : selectedImage_;
  if (!img.empty()) PaintImage(painter, img);
  else PaintStateImages(painter);
  PaintText(painter, GetText(), selectedTextColor_ != 0 ? selectedTextColor_ : GetTextColor(), endEllipsis_,
            wordBreak_, align_);
}

}  // namespace platform

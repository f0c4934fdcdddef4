/*
 * Keeps the index of the one selected row and the highlight colours that rows read back while
 * painting.
 */
#include "platform/toolkit/ListUI.h"

#include "platform/toolkit/ListContainerElementUI.h"
#include "platform/toolkit/PaintManagerUI.h"

namespace platform {

CListUI::CListUI() { EnableScrollBar(true); }

bool CListUI::SelectItem(int index, bool notify) {
  // Index -1 clears the selection; with three rows, -1 to 2 are accepted.
  if (index < -1 || index >= GetCount()) return false;
  if (index == curSel_) return true;
  int old = curSel_;
  curSel_ = index;
  for (int i = 0; i < GetCount(); ++i) GetItemAt(i)->Invalidate();
  // Receivers get the new index in wParam and the previous one in lParam.
  if (notify && GetManager() != nullptr) GetManager()->SendNotify(this, kNotifyItemSelect, static_cast<WPARAM>(index), old);
  return true;
}

void CListUI::SetAttribute(std::u16string_view name, std::u16string_view value) {
  if (name == u"itemselectedbkcolor") selectedBk_ = ParseColor(value).value_or(0);
  else if (name == u"itemhotbkcolor") hotBk_ = ParseColor(value).value_or(0);
  else CVerticalLayoutUI::SetAttribute(name, value);
}

}  // namespace platform

/*
 * Keeps one index, curSel_, and lets the layout pass act on it: selecting a page only stores the
 * index and asks for an update, and LayoutChildren then shows that page and hides the others.
 */
#include "platform/toolkit/TabLayoutUI.h"

#include "platform/toolkit/internal/ControlWidget.h"
#include "platform/toolkit/PaintManagerUI.h"

namespace platform {

bool CTabLayoutUI::SelectItem(int index) {
  if (index < 0 || index >= GetCount()) return false;
  // Choosing the current page again succeeds without a notification.
  if (index == curSel_) return true;
  int old = curSel_;
  curSel_ = index;
  NeedUpdate();
  // Sent after curSel_ has changed, so a handler calling GetCurSel sees the new page; the old
  // index travels as the last argument.
  if (GetManager() != nullptr) GetManager()->SendNotify(this, kNotifyTabSelect, static_cast<WPARAM>(curSel_), old);
  return true;
}

bool CTabLayoutUI::SelectItem(CControlUI* page) { return SelectItem(GetItemIndex(page)); }

void CTabLayoutUI::SetAttribute(std::u16string_view name, std::u16string_view value) {
  if (name == u"selectedid") {
    // Not range-checked, because a skin sets attributes before the pages are added. No
    // notification is sent.
    curSel_ = ParseInt(value).value_or(0);
    NeedUpdate();
  } else {
    CContainerUI::SetAttribute(name, value);
  }
}

int CTabLayoutUI::LayoutChildren(RECT inner) {
  int i = 0;
  for (CControlUI* c : items()) {
    bool selected = i++ == curSel_;
    if (c->widget() != nullptr) c->widget()->SetShownByLayout(selected);
    if (!selected || !c->IsVisible()) continue;
    RECT pad = c->GetPadding();
    c->SetPos(RECT{inner.left + pad.left, inner.top + pad.top, inner.right - pad.right, inner.bottom - pad.bottom});
  }
  return inner.Height();
}

}  // namespace platform

/*
 * Turns a mouse press on a list row into an item click notification followed by a selection change
 * in the owning list. A row stores neither its index nor its selected state: it finds the list
 * through its parent and asks for both each time. Painting uses the same lookup to pick the
 * background colour.
 */
#include "platform/toolkit/ListContainerElementUI.h"

#include <memory>

#include "platform/toolkit/ListUI.h"
#include "platform/toolkit/PaintManagerUI.h"

namespace platform {

CListUI* CListContainerElementUI::GetOwnerList() const { return dynamic_cast<CListUI*>(GetParent()); }

int CListContainerElementUI::GetIndex() const {
  CListUI* list = GetOwnerList();
  return list != nullptr ? list->GetItemIndex(const_cast<CListContainerElementUI*>(this)) : -1;
}

bool CListContainerElementUI::IsSelected() const {
  CListUI* list = GetOwnerList();
  return list != nullptr && list->GetCurSel() == GetIndex();
}

bool CListContainerElementUI::Select(bool notify) {
  CListUI* list = GetOwnerList();
  return list != nullptr && list->SelectItem(GetIndex(), notify);
}

void CListContainerElementUI::OnMousePress(POINT pt) {
  CHorizontalLayoutUI::OnMousePress(pt);
  std::weak_ptr<bool> alive = aliveToken();
  // The receiver may remove the row (or the whole list) while handling the click.
  if (GetManager() != nullptr) GetManager()->SendNotify(this, kNotifyItemClick);
  if (alive.expired()) return;
  Select();
}

void CListContainerElementUI::OnMouseRelease(POINT pt, bool inside) { CHorizontalLayoutUI::OnMouseRelease(pt, inside); }

void CListContainerElementUI::Paint(QPainter& painter) {
  CListUI* list = GetOwnerList();
  COLOR normal = GetBkColor();
  COLOR now = normal;
  if (list != nullptr) {
    // Colour 0 means not set, so a selected row without a selection colour can still show the hot
    // colour, and otherwise keeps its own.
    if (IsSelected() && list->GetSelectedItemBkColor() != 0) now = list->GetSelectedItemBkColor();
    else if (IsHot() && list->GetHotItemBkColor() != 0) now = list->GetHotItemBkColor();
  }
  SetBkColorForPaint(now);
  PaintBackground(painter);
  // Puts the row's own colour back, since the highlight applies to this paint only.
  SetBkColorForPaint(normal);
}

}  // namespace platform

// A scrolling column of list elements; a press on an element sends "itemclick" (sender: the
// element) and selects it ("itemselect" from the list when the selection changes).
#pragma once

#include "platform/toolkit/VerticalLayoutUI.h"

namespace platform {

class CListContainerElementUI;

class CListUI : public CVerticalLayoutUI {
 public:
  CListUI();
  std::u16string GetClass() const override { return u"List"; }
  int GetCurSel() const { return curSel_; }
  bool SelectItem(int index, bool notify = true);
  void SetAttribute(std::u16string_view name, std::u16string_view value) override;
  COLOR GetSelectedItemBkColor() const { return selectedBk_; }
  COLOR GetHotItemBkColor() const { return hotBk_; }

 private:
  int curSel_ = -1;
  COLOR selectedBk_ = 0;
  COLOR hotBk_ = 0;
};

}  // namespace platform

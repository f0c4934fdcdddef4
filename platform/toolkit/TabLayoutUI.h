// Pages stacked over each other; only the selected one shows.
#pragma once

#include "platform/toolkit/ContainerUI.h"

namespace platform {

class CTabLayoutUI : public CContainerUI {
 public:
  std::u16string GetClass() const override { return u"TabLayout"; }
  int GetCurSel() const { return curSel_; }
  // False for an index out of range (the selection stays).
  bool SelectItem(int index);
  bool SelectItem(CControlUI* page);
  void SetAttribute(std::u16string_view name, std::u16string_view value) override;

 protected:
  int LayoutChildren(RECT inner) override;

 private:
  int curSel_ = 0;
};

}  // namespace platform

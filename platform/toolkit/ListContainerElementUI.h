// One row of a list: a container whose press sends "itemclick" and selects the row.
#pragma once

#include "platform/toolkit/HorizontalLayoutUI.h"

namespace platform {

class CListUI;

class CListContainerElementUI : public CHorizontalLayoutUI {
 public:
  std::u16string GetClass() const override { return u"ListContainerElement"; }
  CListUI* GetOwnerList() const;
  int GetIndex() const;
  bool IsSelected() const;
  bool Select(bool notify = true);
  void OnMousePress(POINT pt) override;
  void OnMouseRelease(POINT pt, bool inside) override;
  void Paint(QPainter& painter) override;
  bool WantsMouse() const override { return true; }
};

}  // namespace platform

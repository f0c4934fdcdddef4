// Children in a column: fixed heights as given, the rest share what is left equally. A column
// that scrolls lays out and draws only the items in view that changed or moved.
#pragma once

#include "platform/toolkit/ContainerUI.h"

namespace platform {

class CVerticalLayoutUI : public CContainerUI {
 public:
  std::u16string GetClass() const override { return u"VerticalLayout"; }

 protected:
  int LayoutChildren(RECT inner) override;
};

}  // namespace platform

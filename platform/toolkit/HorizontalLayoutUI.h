// Children in a row: fixed widths as given, the rest share what is left equally.
#pragma once

#include "platform/toolkit/ContainerUI.h"

namespace platform {

class CHorizontalLayoutUI : public CContainerUI {
 public:
  std::u16string GetClass() const override { return u"HorizontalLayout"; }

 protected:
  int LayoutChildren(RECT inner) override;
};

}  // namespace platform

/*
 * Leaves the column arithmetic to LayoutBox; the captureless callback gets `this` as a void
 * pointer to reach PlaceFloat.
 */
#include "platform/toolkit/VerticalLayoutUI.h"

#include "platform/toolkit/internal/BoxLayout.h"

namespace platform {

int CVerticalLayoutUI::LayoutChildren(RECT inner) {
  return LayoutBox(items(), inner, childPadding_, true,
                   [](void* self, CControlUI* c) { static_cast<CVerticalLayoutUI*>(self)->PlaceFloat(c); }, this);
}

}  // namespace platform

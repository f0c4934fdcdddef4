/*
 * Arranges children in a row through LayoutBox, with PlaceFloat as callback, and returns the inner
 * height unchanged.
 */
#include "platform/toolkit/HorizontalLayoutUI.h"

#include "platform/toolkit/internal/BoxLayout.h"

namespace platform {

int CHorizontalLayoutUI::LayoutChildren(RECT inner) {
  LayoutBox(items(), inner, childPadding_, false,
            [](void* self, CControlUI* c) { static_cast<CHorizontalLayoutUI*>(self)->PlaceFloat(c); }, this);
  return inner.Height();
}

}  // namespace platform

#include "platform/toolkit/VerticalLayoutUI.h"

#include "platform/toolkit/internal/BoxLayout.h"

namespace platform {

int CVerticalLayoutUI::LayoutChildren(RECT inner) {
  // A scrolling column lays out and draws only what is in view: a long chat or list costs as
  // much to append to or scroll as a short one.
  RECT viewport;
  if (IsScrollable()) {
    const RECT me = GetLaidPos();
    viewport = RECT{inner.left, me.top + inset_.top, inner.right, me.bottom - inset_.bottom};
  }
  return LayoutBox(items(), inner, childPadding_, true,
                   [](void* self, CControlUI* c) { static_cast<CVerticalLayoutUI*>(self)->PlaceFloat(c); }, this,
                   IsScrollable() ? &viewport : nullptr);
}

}  // namespace platform

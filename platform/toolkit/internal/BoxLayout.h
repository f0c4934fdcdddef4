// The row/column placement shared by the vertical and horizontal layouts (toolkit-internal).
#pragma once

#include <vector>

#include "platform/toolkit/ControlUI.h"

namespace platform {

// Places `items` along one axis inside `inner`; returns the extent the content needs.
int LayoutBox(const std::vector<CControlUI*>& items, RECT inner, int childPadding, bool vertical,
              void (*placeFloat)(void* ctx, CControlUI* child), void* ctx);

}  // namespace platform

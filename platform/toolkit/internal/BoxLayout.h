// The row/column placement shared by the vertical and horizontal layouts (toolkit-internal).
#pragma once

#include <vector>

#include "platform/toolkit/ControlUI.h"

namespace platform {

// Places `items` along one axis inside `inner`; returns the extent the content needs.
// With a `viewport` (a scrolling column's visible area, client coordinates) an item outside it
// is parked (placed without layout or drawing), and a clean item whose place is unchanged is
// left alone, so appending to a long column lays out only what is new and in view.
int LayoutBox(const std::vector<CControlUI*>& items, RECT inner, int childPadding, bool vertical,
              void (*placeFloat)(void* ctx, CControlUI* child), void* ctx, const RECT* viewport = nullptr);

}  // namespace platform

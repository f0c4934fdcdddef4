/*
 * Places the visible children of a row or column in two passes. The first adds up fixed sizes,
 * padding and gaps and counts the children that stretch; the second walks the same list with a
 * cursor and gives each child its rectangle. Both passes must skip the same children and clamp
 * sizes the same way, or the shares worked out first no longer fit what is placed. Without a
 * viewport every non-floating visible child is laid out anew; with one, children are parked,
 * brought back or left alone.
 */
#include "platform/toolkit/internal/BoxLayout.h"

#include <algorithm>

#include "platform/toolkit/internal/ControlWidget.h"

namespace platform {
namespace {

// Along the main axis: fixed, min, max of a child; across: the same for the other dimension.
struct Axis {
  bool vertical;
  int main(SIZE s) const { return vertical ? s.cy : s.cx; }
  int cross(SIZE s) const { return vertical ? s.cx : s.cy; }
  int minMain(const CControlUI* c) const { return vertical ? c->GetMinHeight() : c->GetMinWidth(); }
  int maxMain(const CControlUI* c) const { return vertical ? c->GetMaxHeight() : c->GetMaxWidth(); }
  int minCross(const CControlUI* c) const { return vertical ? c->GetMinWidth() : c->GetMinHeight(); }
  int maxCross(const CControlUI* c) const { return vertical ? c->GetMaxWidth() : c->GetMaxHeight(); }
  int padBefore(RECT p) const { return vertical ? p.top : p.left; }
  int padAfter(RECT p) const { return vertical ? p.bottom : p.right; }
  int padCrossBefore(RECT p) const { return vertical ? p.left : p.top; }
  int padCrossAfter(RECT p) const { return vertical ? p.right : p.bottom; }
};

}  // namespace

int LayoutBox(const std::vector<CControlUI*>& items, RECT inner, int childPadding, bool vertical,
              void (*placeFloat)(void*, CControlUI*), void* ctx, const RECT* viewport) {
  Axis ax{vertical};
  const int mainSpace = vertical ? inner.Height() : inner.Width();
  const int crossSpace = vertical ? inner.Width() : inner.Height();
  const SIZE avail{inner.Width(), inner.Height()};

  int fixedTotal = 0, adjustable = 0, count = 0;
  for (CControlUI* c : items) {
    if (!c->IsVisible() || c->IsFloat()) continue;
    SIZE sz = c->EstimateSize(avail);
    RECT pad = c->GetPadding();
    int m = ax.main(sz);
    // An estimate of 0 along the main axis marks a child that stretches; its minimum is not
    // reserved here, only its padding.
    if (m == 0) ++adjustable;
    else fixedTotal += std::clamp(m, ax.minMain(c), std::max(ax.minMain(c), ax.maxMain(c)));
    fixedTotal += ax.padBefore(pad) + ax.padAfter(pad);
    ++count;
  }
  if (count > 1) fixedTotal += (count - 1) * childPadding;
  // Example: mainSpace 100, fixedTotal 30 and three stretching children give expand 23 and
  // remainder 1, so they get 23, 23 and 24. When the fixed part already fills the space, both
  // values are 0.
  int expand = adjustable > 0 ? std::max(0, (mainSpace - fixedTotal) / adjustable) : 0;
  int remainder = adjustable > 0 ? std::max(0, mainSpace - fixedTotal - expand * adjustable) : 0;

  int cursor = vertical ? inner.top : inner.left;
  const int start = cursor;
  int seenAdjustable = 0;
  bool first = true;
  for (CControlUI* c : items) {
    if (!c->IsVisible()) continue;
    // A floating child takes no room and no gap: the cursor and the first flag stay as they were.
    if (c->IsFloat()) {
      placeFloat(ctx, c);
      continue;
    }
    if (!first) cursor += childPadding;
    first = false;
    SIZE sz = c->EstimateSize(avail);
    RECT pad = c->GetPadding();
    int m = ax.main(sz);
    if (m == 0) {
      m = expand;
      if (++seenAdjustable == adjustable) m += remainder;  // the last stretching child takes the rest
    }
    // Raising the upper bound to at least the minimum keeps std::clamp valid, so the minimum wins
    // over a smaller maximum. A share changed here is not redistributed: with expand 23 and a
    // minimum of 40 the child gets 40, and the content may run past inner.
    m = std::clamp(m, ax.minMain(c), std::max(ax.minMain(c), ax.maxMain(c)));
    int x = ax.cross(sz);
    if (x == 0) x = crossSpace - ax.padCrossBefore(pad) - ax.padCrossAfter(pad);
    x = std::clamp(x, ax.minCross(c), std::max(ax.minCross(c), ax.maxCross(c)));
    cursor += ax.padBefore(pad);
    RECT rc;
    if (vertical) {
      rc = RECT{inner.left + pad.left, cursor, inner.left + pad.left + x, cursor + m};
    } else {
      rc = RECT{cursor, inner.top + pad.top, cursor + m, inner.top + pad.top + x};
    }
    if (viewport == nullptr) {
      // Without a viewport there is no shortcut for unchanged children.
      c->SetPos(rc);
    } else if (vertical ? (rc.bottom <= viewport->top || rc.top >= viewport->bottom)
                        : (rc.right <= viewport->left || rc.left >= viewport->right)) {
      c->ParkOutOfView(rc);
    } else if (c->IsParked()) {
      // A parked child was placed without layout, so it needs a full SetPos even if its rectangle
      // is the same, and only then is its widget shown again.
      c->SetPos(rc);
      c->widget()->SetShownByLayout(true);
    } else if (c->IsLayoutDirty() || c->GetLaidPos() != rc) {
      c->SetPos(rc);
    }
    cursor += m + ax.padAfter(pad);
  }
  // This can be larger or smaller than the space in inner.
  return cursor - start;
}

}  // namespace platform

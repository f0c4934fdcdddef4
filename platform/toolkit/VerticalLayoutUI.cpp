#include "platform/toolkit/VerticalLayoutUI.h"

#include <algorithm>

#include "platform/toolkit/internal/BoxLayout.h"
#include "platform/toolkit/internal/ControlWidget.h"

namespace platform {
namespace {

// Height of an item a column may place without a full layout, or 0.
int FixedHeightOf(CControlUI* c, SIZE avail) {
  if (!c->IsVisible() || c->IsFloat()) return 0;
  const int h = c->EstimateSize(avail).cy;
  if (h <= 0 || h < c->GetMinHeight() || h > c->GetMaxHeight()) return 0;
  return h;
}

RECT ItemRect(RECT inner, int top, int height, RECT pad, CControlUI* c, SIZE avail) {
  int w = c->EstimateSize(avail).cx;
  if (w == 0) w = inner.Width() - pad.left - pad.right;
  w = std::clamp(w, c->GetMinWidth(), std::max(c->GetMinWidth(), c->GetMaxWidth()));
  return RECT{inner.left + pad.left, inner.top + top, inner.left + pad.left + w, inner.top + top + height};
}

}  // namespace

int CVerticalLayoutUI::LayoutChildren(RECT inner) {
  if (!IsScrollable()) {
    known_ = false;
    return LayoutBox(items(), inner, childPadding_, true,
                     [](void* self, CControlUI* c) { static_cast<CVerticalLayoutUI*>(self)->PlaceFloat(c); }, this);
  }
  // A scrolling column lays out and draws only what is in view: a long chat or list costs as
  // much to append to or scroll as a short one.
  const RECT me = GetLaidPos();
  const RECT viewport{inner.left, me.top + inset_.top, inner.right, me.bottom - inset_.bottom};
  int needed = 0;
  if (LayOutIncrementally(inner, viewport, needed)) return needed;
  needed = LayoutBox(items(), inner, childPadding_, true,
                     [](void* self, CControlUI* c) { static_cast<CVerticalLayoutUI*>(self)->PlaceFloat(c); }, this,
                     &viewport);
  Remember(inner);
  return needed;
}

void CVerticalLayoutUI::Remember(RECT inner) {
  known_ = false;
  placed_.clear();
  const SIZE avail{inner.Width(), inner.Height()};
  const auto& list = items();
  placed_.reserve(list.size());
  shownFirst_ = list.size();
  shownEnd_ = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    CControlUI* c = list[i];
    const int h = FixedHeightOf(c, avail);
    if (h == 0) return;  // a stretching, hidden or floating item: every layout is a full one
    const RECT rc = c->GetLaidPos();
    placed_.push_back(Placed{rc.top - inner.top, h, c->GetPadding()});
    if (!c->IsParked()) {
      shownFirst_ = std::min(shownFirst_, i);
      shownEnd_ = i + 1;
    }
  }
  known_ = true;
  knownLeft_ = inner.left;
  knownRight_ = inner.right;
  knownPadding_ = childPadding_;
  knownVersion_ = StructureVersion();
  knownBottom_ = placed_.empty() ? 0 : placed_.back().top + placed_.back().height + placed_.back().pad.bottom;
  if (shownFirst_ > shownEnd_) shownFirst_ = shownEnd_ = 0;
}

bool CVerticalLayoutUI::LayOutIncrementally(RECT inner, RECT viewport, int& needed) {
  const auto& list = items();
  if (!known_ || inner.left != knownLeft_ || inner.right != knownRight_ || childPadding_ != knownPadding_ ||
      StructureVersion() != knownVersion_ || list.size() < placed_.size()) {
    return false;
  }
  const SIZE avail{inner.Width(), inner.Height()};
  // Items that changed keep their place only when their height and padding stayed.
  for (CControlUI* c : dirtyChildren_) {
    size_t i = list.size();
    while (i > 0 && list[i - 1] != c) --i;
    if (i == 0) continue;  // no longer ours (a structure change would have shown it)
    --i;
    if (i >= placed_.size()) continue;  // new: placed below
    if (FixedHeightOf(c, avail) != placed_[i].height || c->GetPadding() != placed_[i].pad) return false;
  }
  // New items at the end.
  for (size_t i = placed_.size(); i < list.size(); ++i) {
    CControlUI* c = list[i];
    const int h = FixedHeightOf(c, avail);
    if (h == 0) return false;
    const RECT pad = c->GetPadding();
    const int top = (placed_.empty() ? 0 : knownBottom_ + childPadding_) + pad.top;
    placed_.push_back(Placed{top, h, pad});
    knownBottom_ = top + h + pad.bottom;
    c->ParkOutOfView(ItemRect(inner, top, h, pad, c, avail));  // laid out below if in view
  }
  // What was shown and is out of view now goes; what is in view now is laid out where it
  // changed, moved or was parked.
  auto firstBelow = [&](int y) {  // the first item whose bottom is below y
    auto it = std::upper_bound(placed_.begin(), placed_.end(), y - inner.top,
                               [](int v, const Placed& p) { return v < p.top + p.height; });
    return static_cast<size_t>(it - placed_.begin());
  };
  auto firstFrom = [&](int y) {  // the first item whose top is at or below y
    auto it = std::lower_bound(placed_.begin(), placed_.end(), y - inner.top,
                               [](const Placed& p, int v) { return p.top < v; });
    return static_cast<size_t>(it - placed_.begin());
  };
  const size_t first = firstBelow(viewport.top);
  const size_t end = std::max(first, firstFrom(viewport.bottom));
  for (size_t i = shownFirst_; i < shownEnd_ && i < list.size(); ++i) {
    if (i >= first && i < end) continue;
    const Placed& p = placed_[i];
    list[i]->ParkOutOfView(ItemRect(inner, p.top, p.height, p.pad, list[i], avail));
  }
  for (size_t i = first; i < end; ++i) {
    CControlUI* c = list[i];
    const Placed& p = placed_[i];
    const RECT rc = ItemRect(inner, p.top, p.height, p.pad, c, avail);
    if (c->IsParked()) {
      c->SetPos(rc);
      c->widget()->SetShownByLayout(true);
    } else if (c->IsLayoutDirty() || c->GetLaidPos() != rc) {
      c->SetPos(rc);
    }
  }
  // A changed item out of view is laid out when it comes into view (it stays parked and dirty).
  shownFirst_ = first;
  shownEnd_ = end;
  needed = knownBottom_;
  return true;
}

}  // namespace platform

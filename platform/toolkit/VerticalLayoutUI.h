// Children in a column: fixed heights as given, the rest share what is left equally. A column
// that scrolls lays out and draws only the items in view that changed or moved; when its items
// all have fixed heights, an append or a scroll costs what comes into view, not the column's
// length (items scrolled out keep the place of their last layout until they come back).
#pragma once

#include <vector>

#include "platform/toolkit/ContainerUI.h"

namespace platform {

class CVerticalLayoutUI : public CContainerUI {
 public:
  std::u16string GetClass() const override { return u"VerticalLayout"; }

 protected:
  int LayoutChildren(RECT inner) override;

 private:
  // The last full or incremental layout of a scrolling column of fixed-height items, relative
  // to the top of the area it was given; valid only while `known_` holds.
  struct Placed {
    int top = 0;
    int height = 0;
    RECT pad;
  };
  bool LayOutIncrementally(RECT inner, RECT viewport, int& needed);
  void Remember(RECT inner);
  void ShowRange(RECT inner, RECT viewport);
  bool known_ = false;
  int knownLeft_ = 0, knownRight_ = 0, knownPadding_ = 0;
  unsigned knownVersion_ = 0;
  int knownBottom_ = 0;
  std::vector<Placed> placed_;
  size_t shownFirst_ = 0, shownEnd_ = 0;  // items laid out in view at the last layout
};

}  // namespace platform

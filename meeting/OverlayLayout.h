// Where the meeting's overlays go over the main meeting window: the live badge, the chat input
// bar and the chat history pane. Window-free, so the rule can be checked without a meeting.
#pragma once

#include "platform/toolkit/WindowTypes.h"

namespace meeting {

// Fixed sizes of the overlays.
inline constexpr int kBadgeWidth = 64, kBadgeHeight = 24;
inline constexpr int kInputBarWidth = 552, kInputBarHeight = 36;
inline constexpr int kHistoryWidth = 360, kHistoryHeight = 386;

// Screen rectangles of the three overlays, in the order they are moved.
struct OverlayPlacement {
  platform::RECT badge;
  platform::RECT inputBar;
  platform::RECT historyPane;
  bool operator==(const OverlayPlacement&) const = default;
};

// The meeting window is full screen when its size is exactly the desktop's.
bool IsFullScreen(const platform::RECT& meeting, const platform::RECT& desktop);

// The toolbar counts as shown while it is visible, and also while it hides when its client
// width changed since the last layout (it is still sliding away).
bool ToolbarCountsAsShown(bool toolbarVisible, int toolbarClientWidth, int previousClientWidth);

// The overlays for a meeting window at `meeting` (screen rectangle) on a desktop of `desktop`.
OverlayPlacement PlaceOverlays(const platform::RECT& meeting, const platform::RECT& desktop, bool toolbarShown);

}  // namespace meeting

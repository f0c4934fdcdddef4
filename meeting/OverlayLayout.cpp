#include "meeting/OverlayLayout.h"

#include <algorithm>
#include <cstdlib>

namespace meeting {
namespace {

platform::RECT At(int x, int y, int width, int height) { return {x, y, x + width, y + height}; }

}  // namespace

bool IsFullScreen(const platform::RECT& meeting, const platform::RECT& desktop) {
  return std::abs(meeting.right - meeting.left) == desktop.Width() &&
         std::abs(meeting.bottom - meeting.top) == desktop.Height();
}

bool ToolbarCountsAsShown(bool toolbarVisible, int toolbarClientWidth, int previousClientWidth) {
  return toolbarVisible || toolbarClientWidth != previousClientWidth;
}

OverlayPlacement PlaceOverlays(const platform::RECT& meeting, const platform::RECT& desktop, bool toolbarShown) {
  const int L = meeting.left, T = meeting.top, B = meeting.bottom;
  // The toolbar takes 52 more pixels at the bottom while it shows.
  const int inputFromBottom = toolbarShown ? 120 : 68;
  const int historyFromBottom = toolbarShown ? 516 : 464;
  OverlayPlacement p;
  if (IsFullScreen(meeting, desktop)) {
    p.badge = At(L + 10, T + 40, kBadgeWidth, kBadgeHeight);
    p.inputBar = At(L, B - inputFromBottom, kInputBarWidth, kInputBarHeight);
    p.historyPane = At(L + 10, B - historyFromBottom, kHistoryWidth, kHistoryHeight);
    return p;
  }
  p.badge = At(L + 20, T + 72, kBadgeWidth, kBadgeHeight);
  p.inputBar = At(L + 8, B - inputFromBottom, kInputBarWidth, kInputBarHeight);
  // A small window gets a smaller pane; one too low for the full height hangs from the top.
  const int room = toolbarShown ? 184 : 132;
  const int w = std::abs(meeting.right - meeting.left) - 20;
  const int h = std::abs(meeting.bottom - meeting.top) - room;
  if (w >= kHistoryWidth && h >= kHistoryHeight) {
    p.historyPane = At(L + 20, B - historyFromBottom, kHistoryWidth, kHistoryHeight);
  } else {
    // A window smaller than the margins gives an empty pane, never a negative size.
    const int width = std::max(0, std::min(w, kHistoryWidth));
    const int height = std::max(0, std::min(h, kHistoryHeight));
    p.historyPane = At(L + 20, h < kHistoryHeight ? T + 64 : B - historyFromBottom, width, height);
  }
  return p;
}

}  // namespace meeting

// "best_scale": the meeting windows resized to the largest 16:9 picture that fits the work area
// of their display, centred in it. What to do is worked out here from the displays and the
// windows' state; the go-live window carries it out (restore, clicks, moves).
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "platform/toolkit/WindowFunctions.h"
#include "platform/toolkit/WindowTypes.h"

namespace meeting {

// Tried in this order.
inline constexpr std::array<platform::SIZE, 13> kBestScaleSizes = {{
    {3840, 2160}, {2560, 1440}, {1920, 1080}, {1600, 900}, {1366, 768}, {1280, 720}, {1024, 576},
    {960, 540}, {854, 480}, {720, 405}, {640, 360}, {480, 270}, {320, 180}}};

// What each window adds to the picture's height (toolbars, title).
inline constexpr int kMainWindowExtraHeight = 92;
inline constexpr int kSecondScreenExtraHeight = 32;

// The first size w × h with w < the work area's width and h + extraHeight < its height, as a
// window of w × (h + extraHeight) centred in the work area; nothing when no size fits.
std::optional<platform::RECT> BestScaleRect(const platform::RECT& workArea, int extraHeight);

struct MeetingWindowState {
  bool exists = false;
  bool visible = false;
  platform::RECT rect;  // screen rectangle
};

// What to do with one meeting window.
struct BestScaleStep {
  bool run = false;          // the window exists
  bool doubleClick = false;  // it fills its display: a double-click at (200, 200) leaves full screen
  bool restore = false;      // SC_RESTORE
  std::optional<platform::RECT> move;
};

struct BestScalePlan {
  BestScaleStep main;    // on monitor 0; also clicks the float windows
  BestScaleStep second;  // on monitor 1, or 0 with one display
};

// Nothing at all without a display.
BestScalePlan PlanBestScale(const std::vector<platform::MonitorInfo>& monitors, const MeetingWindowState& main,
                            const MeetingWindowState& second);

}  // namespace meeting

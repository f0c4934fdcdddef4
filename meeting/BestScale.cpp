/*
 * Works out target rectangles and the steps to reach them, without touching a window.
 * PlanBestScale decides for each existing window which display it belongs to and which steps
 * apply, then takes the rectangle from BestScaleRect; an empty move means there is nowhere to put
 * it.
 */
#include "meeting/BestScale.h"

namespace meeting {

std::optional<platform::RECT> BestScaleRect(const platform::RECT& workArea, int extraHeight) {
  const int width = workArea.Width();
  const int height = workArea.Height();
  for (const platform::SIZE& size : kBestScaleSizes) {
    // Both comparisons are strict. With a 1920 × 1040 work area at (0, 0) and 92 extra, 1920 fails
    // on width; 1600 × 900 passes (992 < 1040) and gives left 160, top 24, right 1760, bottom
    // 1016.
    if (size.cx < width && size.cy + extraHeight < height) {
      const int left = workArea.left + (width - size.cx) / 2;
      const int top = workArea.top + (height - size.cy - extraHeight) / 2;
      return platform::RECT{left, top, left + size.cx, top + size.cy + extraHeight};
    }
  }
  return std::nullopt;
}

namespace {

// Compares sizes only, so the window's position plays no part.
bool FillsDisplay(const platform::RECT& window, const platform::RECT& display) {
  return window.Width() == display.Width() && window.Height() == display.Height();
}

}  // namespace

BestScalePlan PlanBestScale(const std::vector<platform::MonitorInfo>& monitors, const MeetingWindowState& main,
                            const MeetingWindowState& second) {
  BestScalePlan plan;
  if (monitors.empty()) return plan;
  const bool several = monitors.size() > 1;
  if (main.exists) {
    plan.main.run = true;
    plan.main.doubleClick = FillsDisplay(main.rect, monitors[0].monitor);
    // A single display and a hidden window: it is left where it is.
    plan.main.restore = several || main.visible;
    if (plan.main.restore) plan.main.move = BestScaleRect(monitors[0].work, kMainWindowExtraHeight);
  }
  if (second.exists) {
    const platform::MonitorInfo& display = monitors[several ? 1 : 0];
    plan.second.run = true;
    plan.second.doubleClick = FillsDisplay(second.rect, display.monitor);
    plan.second.restore = true;
    plan.second.move = BestScaleRect(display.work, kSecondScreenExtraHeight);
  }
  return plan;
}

}  // namespace meeting

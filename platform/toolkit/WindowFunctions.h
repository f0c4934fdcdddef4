// Window operations by handle, within this process: searches, geometry, visibility, monitors.
// They work on every registered window (the toolkit's and registered foreign ones). UI thread
// only, except FindWindow and EnumWindows, which read the registry and work on any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/toolkit/WindowMessage.h"
#include "platform/toolkit/WindowTypes.h"

namespace platform {

// Top-level windows matching class and title exactly; null means any. 0 when none.
HWND FindWindow(const char16_t* className, const char16_t* title);
// Child (or owned) windows of `parent` after `childAfter` (0 = from the first); `parent` 0
// searches the top-level windows.
HWND FindWindowEx(HWND parent, HWND childAfter, const char16_t* className, const char16_t* title);
// Top-level windows in creation order; the callback returns false to stop. False when stopped.
bool EnumWindows(const std::function<bool(HWND)>& callback);
std::vector<HWND> ListTopLevelWindows();
// The first child window of `parent` (GetWindow with GW_CHILD), or 0.
HWND GetFirstChild(HWND parent);
HWND GetOwnerWindow(HWND window);  // owner or parent, 0 when none

std::u16string GetWindowText(HWND window);
std::u16string GetClassName(HWND window);
// The WS_* style a window was created or registered with (0 when it does not exist).
std::uint32_t GetWindowStyle(HWND window);
// The window's native X11 window id (created on demand), or 0 when it does not exist.
std::uint64_t GetNativeWindowId(HWND window);
bool SetWindowText(HWND window, const std::u16string& title);
// Big and small icon from a picture (relative paths: in the resource folder). False when the
// window does not exist or the picture cannot be read.
bool SetWindowIcon(HWND window, const std::u16string& picture);

// Screen rectangle of the window, and its client rectangle (origin 0,0).
bool GetWindowRect(HWND window, RECT& rect);
bool GetClientRect(HWND window, RECT& rect);
// x, y in screen coordinates (for child windows: in the parent's client coordinates).
bool MoveWindow(HWND window, int x, int y, int width, int height, bool repaint = true);
bool ShowWindow(HWND window, int command);  // SW_*; true when it was visible before
bool IsWindowVisible(HWND window);
bool IsIconic(HWND window);
bool IsWindowEnabled(HWND window);
bool EnableWindow(HWND window, bool enable);
bool BringWindowToTop(HWND window);
bool SetForegroundWindow(HWND window);
bool UpdateWindow(HWND window);  // repaints at once
// Runs `then` once on the UI thread, right after the window's first frame has been drawn and
// handed to the display (its first exposure), or after `latestMs` if that has not come by then
// (a window not shown, minimised or gone). For work that may wait until the user sees the window.
void CallAfterFirstFrame(HWND window, std::function<void()> then, unsigned latestMs);
bool DestroyWindow(HWND window);
bool ClientToScreen(HWND window, POINT& point);
bool ScreenToClient(HWND window, POINT& point);
POINT GetCursorPos();

// Timers of a toolkit window by handle (same as WindowImplBase::SetTimer).
bool SetTimer(HWND window, unsigned id, unsigned elapseMs);
bool KillTimer(HWND window, unsigned id);

struct MonitorInfo {
  RECT monitor;  // screen rectangle
  RECT work;     // without panels and docks
  bool primary = false;
};
std::vector<MonitorInfo> GetMonitors();
int GetMonitorCount();
// The primary screen's rectangle ("the desktop window's client rectangle").
RECT GetDesktopRect();
// The monitor holding most of the window (the primary one when unknown).
MonitorInfo GetMonitorOfWindow(HWND window);

}  // namespace platform

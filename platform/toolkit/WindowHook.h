// The application-wide watch on windows (in place of a WH_CALLWNDPROCRET hook): reports, after
// the window handled it, WM_SHOWWINDOW (wParam 1 shown / 0 hidden), WM_SIZE (lParam width and
// height) and WM_MOVE (lParam x and y, after a WM_MOVING), each of the four followed by WM_WINDOWPOSCHANGED, WM_SYSCOMMAND
// with SC_MINIMIZE or SC_RESTORE, and WM_NCDESTROY, for every registered window (ours and
// registered foreign ones). UI thread only.
#pragma once

#include <functional>

#include "platform/toolkit/WindowMessage.h"

namespace platform {

struct HookMessage {
  HWND hwnd = 0;
  unsigned message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

using WindowHookProc = std::function<void(const HookMessage&)>;

// Returns an id for RemoveWindowHook (never 0).
int InstallWindowHook(WindowHookProc proc);
void RemoveWindowHook(int id);

// Toolkit-internal: hands one report to every installed hook.
void ReportWindowHookEvent(HWND hwnd, unsigned message, WPARAM wParam, LPARAM lParam);

}  // namespace platform

// The registry of live windows and the queue of posted messages behind WindowMessage.h.
// The toolkit's window base registers each native window here; the toolkit's event loop calls
// DispatchPostedMessages on the UI thread whenever the wake hook fires.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/toolkit/WindowMessage.h"

namespace platform {

// UI thread: adds a window; returns its new handle (never 0, never reused within a run).
HWND RegisterWindow(IMessageTarget* target, std::u16string className);
// UI thread: removes a window. Messages still queued for it are destroyed when reached.
void UnregisterWindow(HWND window);

// What the registry knows of a window; any thread may read it.
struct WindowInfo {
  HWND handle = 0;
  std::u16string className;
  std::u16string title;
  HWND owner = 0;      // owner (top-level owned window) or parent (child window); 0 = none
  bool child = false;  // true: a child window inside `owner`
  std::uint32_t style = 0;  // the WS_* style it was created or registered with
};

// UI thread: keeps the title and the owner of a registered window current.
void SetRegisteredTitle(HWND window, std::u16string title);
void SetRegisteredOwner(HWND window, HWND owner, bool child);
void SetRegisteredStyle(HWND window, std::uint32_t style);

// Any thread: one window's entry, or every live window in registration order.
std::optional<WindowInfo> GetWindowInfo(HWND window);
std::vector<WindowInfo> ListWindows();

// Called (on the posting thread) after every successful post; the toolkit wakes the UI thread.
void SetPostWakeHook(std::function<void()> hook);

// UI thread: delivers every message queued so far, in posting order. Re-entrant: a handler may
// run a nested loop that dispatches further messages. Returns the number delivered.
int DispatchPostedMessages();

}  // namespace platform

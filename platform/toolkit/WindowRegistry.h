// The registry of live windows and the queue of posted messages behind WindowMessage.h.
// The toolkit's window base registers each native window here; the toolkit's event loop calls
// DispatchPostedMessages on the UI thread whenever the wake hook fires.
#pragma once

#include <functional>
#include <string>

#include "platform/toolkit/WindowMessage.h"

namespace platform {

// UI thread: adds a window; returns its new handle (never 0, never reused within a run).
HWND RegisterWindow(IMessageTarget* target, std::u16string className);
// UI thread: removes a window. Messages still queued for it are destroyed when reached.
void UnregisterWindow(HWND window);

// Called (on the posting thread) after every successful post; the toolkit wakes the UI thread.
void SetPostWakeHook(std::function<void()> hook);

// UI thread: delivers every message queued so far, in posting order. Re-entrant: a handler may
// run a nested loop that dispatches further messages. Returns the number delivered.
int DispatchPostedMessages();

}  // namespace platform

// Turning the UI thread's loop in a test, the one way every test folder does it.
//
// One turn runs, on the calling (UI) thread and without waiting: the Qt events queued now
// (timers that are due, input, paints; nothing when the process has no Qt event loop), the
// deferred deletions, then the window messages posted so far (platform::DispatchPostedMessages).
#pragma once

#include <functional>

namespace olvex::test {

// How long PumpUntil waits by default: far beyond any exchange with the local back end, so a
// time-out means the awaited thing never happens.
inline constexpr int kPumpTimeoutMs = 20000;

// One turn.
void PumpTurn();

// `turns` turns without waiting: what is queued now and what that queues in turn (a window's
// close, then its deletion).
void Pump(int turns = 3);

// Turns the loop until `done()` holds, checking it after every turn, with a 2 ms pause between
// turns so that workers and other processes run. True as soon as it holds; false when
// `timeoutMs` passed without it (it is checked once more after the last turn). Callers assert
// the result.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = kPumpTimeoutMs);

// Turns the loop for `ms` whatever happens (to show that something does not happen).
void PumpFor(int ms);

}  // namespace olvex::test

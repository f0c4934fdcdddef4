// The single-instance channel of the user's session, in place of two properties on the desktop
// window: a Unix socket in the runtime folder (GetRuntimeDir()/instance.sock).
//
// The running copy keeps two marks: the running-copy mark (its login window's handle while it
// runs, 0 after its loop) and the meeting mark (the same handle while it is in a meeting).
// Setting the running-copy mark to a window opens the channel: the copy then listens. A second
// start connects and asks it to come forward; the running copy answers "no copy" itself when
// its mark is 0 or names no live window, and otherwise runs its activation handler on the UI
// thread (delivered through the window message queue) and answers once the handler has run.
// A socket left behind by a copy that ended without closing it refuses connections: it counts
// as no copy and is replaced by the next copy that opens the channel. Only such a stale socket is
// ever replaced: a socket that answers belongs to a live copy.
//
// Which copy is the running one is decided before anything else, by a per-user lock
// (GetRuntimeDir()/instance.lock, LockFile): the copy that takes it holds it to the end of the
// process and opens the channel at once; a copy that cannot take it is a second start. A
// request that reaches the holder while it is still starting (its mark not yet set) waits for
// the holder's message loop, so the holder's first window comes forward once it exists.
//
// Only this user can reach the socket: it lives in a 0700 folder, and each side checks the
// other's uid (SO_PEERCRED) before a word is exchanged.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/toolkit/WindowMessage.h"

namespace platform::os {

// --- deciding which copy runs (first thing of a start, UI thread) ---

enum class InstanceClaim {
  kTaken,           // this process holds the lock for the rest of its life and listens
  kHeldByAnother,   // another copy holds the lock, or answers on the socket
  kUnavailable,     // no safe runtime folder, or the socket cannot be made: run unseen
};

// Takes the instance lock without waiting and opens the channel. Taking it again in a process
// that holds it gives kTaken.
InstanceClaim ClaimInstance();

// --- the running copy (UI thread) ---

// What the running copy does when a second start asks it to come forward. Runs on the UI thread.
void SetActivationHandler(std::function<void()> handler);

// Sets the running-copy mark. The first non-zero mark opens the channel (false when the socket
// could not be made: the copy then runs unseen by later starts). Setting 0 keeps the channel
// open; later starts are told that no copy runs.
bool SetRunningCopyMark(HWND window);
HWND ReadRunningCopyMark();

// The meeting mark (any thread): set while the copy is in a meeting, 0 otherwise.
void SetMeetingMark(HWND window);
HWND ReadMeetingMark();

// Stops listening, removes the socket if it is still this copy's and gives the instance lock
// up; the marks stay as they are.
void CloseInstanceChannel();

// --- a starting copy ---

enum class RunningCopy {
  kNone,          // no socket, a stale socket, or the copy's mark is 0 (after its loop) or names no window
  kActivated,     // the copy ran its activation handler
  kUnresponsive,  // a copy accepted the connection but did not answer in time
};

// Asks the running copy to come forward, waiting at most `timeoutMs` for its answer.
RunningCopy AskRunningCopyToActivate(int timeoutMs = 5000);

// The marks of the running copy as it holds them now; nothing when no copy listens.
struct RunningCopyMarks {
  HWND runningCopy = 0;
  HWND meeting = 0;
};
std::optional<RunningCopyMarks> QueryRunningCopyMarks(int timeoutMs = 5000);

// The socket's path (empty when there is no safe runtime folder).
std::string InstanceSocketPath();

}  // namespace platform::os

// The meeting component's windows and the overlays laid over them while a class is on: finding
// the windows when the meeting is entered, laying the overlays over the main meeting window, and
// the window hook that keeps them there as it moves, resizes, hides, is minimised or goes.
// UI thread only.
#pragma once

#include "platform/toolkit/WindowHook.h"

class IMeetingLobby;

// The main meeting window: set by FindMeetingWindowsProc, cleared when the meeting ends.
extern platform::HWND g_hZhuMuWnd;
// The meeting's second-screen window: set by FindMeetingWindowsProc, cleared when it goes.
extern platform::HWND g_hSecondScreenWnd;
// The meeting toolbar, searched for when the meeting is entered.
extern platform::HWND g_hMeetingToolbarWnd;

// The meeting component's names for its windows.
inline constexpr const char16_t* kMeetingBrandingName = u"Olvex";  // in the main window's title
inline constexpr const char16_t* kMeetingToolbarClass = u"ZPControlPanelClass";
inline constexpr const char16_t* kMeetingToolbarTitle = u"会议工具栏";

// The EnumWindows callback: a title equal to the branding name is the second-screen window, one
// containing it the main window. False (stop) once the main window is known and, with more than
// one monitor, the second-screen window too.
bool FindMeetingWindowsProc(platform::HWND window);

// Moves the badge, the input bar and the history pane over the main meeting window (nothing
// while it is not a window); also run every second by the login window's timer 4.
void LayoutOverlayWindows();

// The window hook installed once the SDK has authenticated.
void MeetingWndHookProc(const platform::HookMessage& msg);

// The windows around a class that the hook sends the host back to when the meeting window goes
// (the driver hands over its link; null: none).
void SetMeetingWindowsLobby(IMeetingLobby* lobby);

// Forgets the toolbar width of the last layout and the windows found (tests; a new run).
void ResetMeetingWindowsForTesting();

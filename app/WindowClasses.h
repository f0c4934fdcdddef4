// The registered class names of the program's windows, one constant each. The windows return
// them from GetWindowClassName, start-up looks the running copy's windows up by them, and the
// request and download workers find their receivers by them (FindWindowByClass), so the three
// can never drift apart. Each is a literal, so data() is a terminated string.
#pragma once

#include <string_view>

inline constexpr std::u16string_view kStartWndClass = u"StartWnd";              // login window
inline constexpr std::u16string_view kTenantsWndClass = u"TenantsWnd";          // tenant picker
inline constexpr std::u16string_view kTenantsListWinClass = u"TenantsListWin";  // its history popup
inline constexpr std::u16string_view kMeetingListWndClass = u"MeetingListWnd";  // class list
inline constexpr std::u16string_view kGuestJoinWndClass = u"GuestJoinWnd";      // guest join
inline constexpr std::u16string_view kLiveMsgWndClass = u"LiveMsgWnd";          // chat history pane
inline constexpr std::u16string_view kLiveMsgControlWndClass = u"LiveMsgControlWnd";  // chat input bar
inline constexpr std::u16string_view kUpdateWndClass = u"UpdateWnd";            // update window

// Not ours: the meeting component's content window, which the running-copy hand-over brings
// forward while a class is shown.
inline constexpr std::u16string_view kMeetingContentWndClass = u"ZPContentViewWndClass";

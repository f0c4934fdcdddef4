/*
 * Keeps the live badge, chat history and input bar in step with the meeting window.
 * FindMeetingWindowsProc picks out the main and second-screen windows by title, and
 * MeetingWndHookProc then sorts hooked messages by those handles. Size, move and toolbar changes
 * lead to LayoutOverlayWindows, while minimising is reported to the go-live window. The handles,
 * the last toolbar width and the lobby link are globals that these functions share.
 */
#include "meeting/MeetingWindows.h"

#include "app/GlobalData.h"
#include "chat/LiveMsgControlWnd.h"
#include "chat/LiveMsgWnd.h"
#include "meeting/LivePlatform.h"
#include "meeting/LiveStatusWnd.h"
#include "meeting/MeetingLobby.h"
#include "meeting/OverlayLayout.h"
#include "platform/toolkit/WindowFunctions.h"

using namespace platform;

HWND g_hZhuMuWnd = 0;
HWND g_hSecondScreenWnd = 0;
HWND g_hMeetingToolbarWnd = 0;

namespace {

// The toolbar's client width at the previous layout.
int g_nToolbarWidthAtLayout = 0;

// The window of a single overlay object, or 0 when the object or its window does not exist.
template <class T>
HWND OverlayWindow() {
  // Peek rather than GetInstance, so that a layout or a show never creates an overlay object.
  T* object = Singleton<T>::Peek();
  return object != nullptr && IsWindow(object->GetHWND()) ? object->GetHWND() : 0;
}

// Takes the 0 that OverlayWindow returns for a missing overlay, so callers need no check.
void Place(HWND window, const RECT& r) {
  if (window != 0) MoveWindow(window, r.left, r.top, r.Width(), r.Height(), true);
}

void PostToGoLive(WPARAM which) {
  if (GoLiveWindowExists()) PostMessage(Singleton<CLivePlatform>::Peek()->GetHWND(), WM_MEETING_MINIMIZED, which, 0);
}

IMeetingLobby* g_pLobby = nullptr;

IMeetingLobby* Lobby() { return g_pLobby; }

void OnMainWindowEvent(const HookMessage& msg) {
  switch (msg.message) {
    case WM_SHOWWINDOW: {
      const HWND badge = OverlayWindow<CLiveStatusWnd>();
      const HWND history = OverlayWindow<CLiveMsgWnd>();
      const HWND input = OverlayWindow<CLiveMsgControlWnd>();
      CGlobalData* g = Singleton<CGlobalData>::GetInstance();
      if (msg.wParam != 0) {
        // Each overlay has its own condition: history needs the message bar switched on, the badge
        // needs live state 1, the input bar only has to exist. None is activated, so the focus
        // stays where it was. Hiding applies to all three regardless of state.
        if (g->m_bShowMsgBar && history != 0) ShowWindow(history, SW_SHOWNOACTIVATE);
        if (g->m_nLiveState.load() == 1 && badge != 0) ShowWindow(badge, SW_SHOWNOACTIVATE);
        if (input != 0) ShowWindow(input, SW_SHOWNOACTIVATE);
      } else {
        for (HWND w : {badge, history, input}) {
          if (w != 0) ShowWindow(w, SW_HIDE);
        }
      }
      return;
    }
    case WM_SIZE:
    case WM_MOVING:
      LayoutOverlayWindows();
      return;
    case WM_NCDESTROY: {
      // The meeting window went without the meeting's end (closed under us): the host is sent
      // back to the class list, where the back overlay waits for the logout.
      IMeetingLobby* lobby = Lobby();
      if (lobby == nullptr || !Singleton<CGlobalData>::GetInstance()->m_bSdkLogin) return;
      const HWND list = lobby->ClassListWindow();
      // A class list already on screen means there is nothing to bring back.
      if (list == 0 || IsWindowVisible(list)) return;
      lobby->ShowClassList();
      // Comes after ShowClassList, which activates and raises the list; in the other order the
      // list could cover the overlay.
      lobby->ShowBackLoading();
      return;
    }
    case WM_SYSCOMMAND:
      if (msg.wParam == SC_MINIMIZE) PostToGoLive(0);
      return;
    default:
      return;
  }
}

}  // namespace

bool FindMeetingWindowsProc(HWND window) {
  const std::u16string title = GetWindowText(window).substr(0, 1024);
  // The exact title must be tested first, because it would also pass the substring test and be
  // taken for the main window.
  if (title == kMeetingBrandingName) {
    g_hSecondScreenWnd = window;
  } else if (title.find(kMeetingBrandingName) != std::u16string::npos) {
    g_hZhuMuWnd = window;
  }
  // False ends the enumeration. With one display the main window is enough; with two or more the
  // search goes on until both handles are live windows.
  const bool done = IsWindow(g_hZhuMuWnd) && (GetMonitorCount() <= 1 || IsWindow(g_hSecondScreenWnd));
  return !done;
}

void LayoutOverlayWindows() {
  if (!IsWindow(g_hZhuMuWnd)) return;
  RECT meetingRect;
  GetWindowRect(g_hZhuMuWnd, meetingRect);
  RECT toolbarClient;
  const bool toolbarVisible = IsWindow(g_hMeetingToolbarWnd) && IsWindowVisible(g_hMeetingToolbarWnd);
  if (IsWindow(g_hMeetingToolbarWnd)) GetClientRect(g_hMeetingToolbarWnd, toolbarClient);
  const bool toolbarShown = meeting::ToolbarCountsAsShown(toolbarVisible, toolbarClient.Width(), g_nToolbarWidthAtLayout);
  const meeting::OverlayPlacement p = meeting::PlaceOverlays(meetingRect, GetDesktopRect(), toolbarShown);
  Place(OverlayWindow<CLiveStatusWnd>(), p.badge);
  Place(OverlayWindow<CLiveMsgControlWnd>(), p.inputBar);
  Place(OverlayWindow<CLiveMsgWnd>(), p.historyPane);
  // Stored after the comparison above, so that the next layout sees the width of this one.
  g_nToolbarWidthAtLayout = toolbarClient.Width();
}

void MeetingWndHookProc(const HookMessage& msg) {
  if (IsWindow(g_hZhuMuWnd) && msg.hwnd == g_hZhuMuWnd) {
    OnMainWindowEvent(msg);
  } else if (IsWindow(g_hMeetingToolbarWnd) && msg.hwnd == g_hMeetingToolbarWnd) {
    // A show or hide of the toolbar comes as WM_SHOWWINDOW alone on this platform.
    if (msg.message == WM_WINDOWPOSCHANGED || msg.message == WM_SHOWWINDOW) LayoutOverlayWindows();
  } else if (g_hSecondScreenWnd != 0 && msg.hwnd == g_hSecondScreenWnd) {
    if (msg.message == WM_SYSCOMMAND && msg.wParam == SC_MINIMIZE) PostToGoLive(1);
    // A second-screen window that has gone is never taken for a live one again.
    if (msg.message == WM_NCDESTROY) g_hSecondScreenWnd = 0;
  }
}

// The pointer is kept, not owned: the link must outlive its use here or be replaced with null.
void SetMeetingWindowsLobby(IMeetingLobby* lobby) { g_pLobby = lobby; }

// The lobby link is left in place.
void ResetMeetingWindowsForTesting() {
  g_hZhuMuWnd = g_hSecondScreenWnd = g_hMeetingToolbarWnd = 0;
  g_nToolbarWidthAtLayout = 0;
}

// The meeting's status events: entering a class (the overlays laid over the meeting window, the
// chat started, the go-live window and the live console for the host) and leaving it again.
#include "app/GlobalData.h"
#include "app/Log.h"
#include "app/TextUtil.h"
#include "chat/LiveMsgControlWnd.h"
#include "chat/LiveMsgWnd.h"
#include "chat/TIM.h"
#include "meeting/LiveConsoleLaunch.h"
#include "meeting/LivePlatform.h"
#include "meeting/LiveStatusWnd.h"
#include "meeting/MeetingWindows.h"
#include "meeting/Routine.h"
#include "platform/os/SingleInstance.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/WindowFunctions.h"

using namespace platform;

namespace {

constexpr const char* kSource = "Routine";

// The meeting's statuses this driver acts on.
constexpr int kStatusInMeeting = 3, kStatusPaused = 5, kStatusFailed = 6, kStatusEnded = 7;
// Result of status 6: the meeting is over, or there is no such number.
constexpr int kResultNoSuchMeeting = 8;

// The login window's timer that re-lays the overlays while a class is on.
constexpr unsigned kLayoutTimer = 4, kLayoutTimerMs = 1000;

// The go-live window's place in the meeting toolbar.
constexpr int kGoLiveX = 175, kGoLiveY = 0, kGoLiveWidth = 90, kGoLiveHeight = 53;
constexpr uint32_t kGoLiveStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
// The overlays: owned by the main meeting window.
constexpr uint32_t kOverlayStyle = WS_OVERLAPPEDWINDOW;
constexpr int kOverlayX = 20, kOverlayY = 40;

// Creates the overlay's window when it has none; true when it has one afterwards.
template <class T>
bool EnsureOverlay(HWND owner, int width, int height) {
  T* overlay = Singleton<T>::GetInstance();
  if (!IsWindow(overlay->GetHWND())) overlay->Create(owner, u"", kOverlayStyle, 0, kOverlayX, kOverlayY, width, height);
  return IsWindow(overlay->GetHWND());
}

void ShowNoActivate(HWND window) {
  if (IsWindow(window)) ShowWindow(window, SW_SHOWNOACTIVATE);
}

}  // namespace

void CRoutine::onMeetingStatusChanged(int status, int result) {
  switch (status) {
    case kStatusInMeeting:
      if (result == 0) {
        OnMeetingEntered();
        // The meeting mark: a second start of the program brings nothing forward but the meeting.
        os::SetMeetingMark(m_lobby ? m_lobby->LoginWindow() : 0);
      } else {
        WriteLog(kLogModule, kSource, __LINE__, 2, "CRoutine::onMeetingStatusChanged, status 3, result %d", result);
        HideLoadingOverlays();
        if (m_lobby) m_lobby->EnableGuestJoin(true);
        ShowBoxOverClassList(u"进入Tovana失败");
        OnHostJoinFailed();
      }
      return;
    case kStatusPaused:
      if (Singleton<CGlobalData>::GetInstance()->m_bSdkLogin) {
        if (CLivePlatform* live = Singleton<CLivePlatform>::Peek()) live->PostToIpcThread(WM_PAUSE_OBS);
      }
      return;
    case kStatusFailed:
      if (result != kResultNoSuchMeeting) return;
      if (m_lobby) m_lobby->EnableGuestJoin(true);
      HideLoadingOverlays();
      ShowBoxOverClassList(u"本场会议已结束或会议号不存在，请检查后重试", u"加入失败");
      OnHostJoinFailed();
      return;
    case kStatusEnded:
      OnMeetingEnded();
      return;
    default:
      return;
  }
}

void CRoutine::OnMeetingEntered() {
  CGlobalData* g = Singleton<CGlobalData>::GetInstance();
  CTim* tim = Singleton<CTim>::GetInstance();
  tim->SetGroupId(g->m_strImGroupId);
  if (tim->IsInitialized()) tim->Login();

  const HWND login = m_lobby ? m_lobby->LoginWindow() : 0;
  if (IsWindow(g_hZhuMuWnd)) {
    WriteLog(kLogModule, kSource, __LINE__, 2, "CRoutine::onMeetingStatusChanged, g_hZhuMuWnd is window");
  } else {
    EnumWindows(FindMeetingWindowsProc);
    if (!IsWindow(g_hZhuMuWnd)) {
      WriteLog(kLogModule, kSource, __LINE__, 2, "CRoutine::onMeetingStatusChanged, g_hZhuMuWnd is null");
    } else {
      const HWND contentLeft = GetFirstChild(g_hZhuMuWnd);
      if (contentLeft == 0) {
        WriteLog(kLogModule, kSource, __LINE__, 2, "CRoutine::onMeetingStatusChanged, hContentLeft is null, err = %d", 0);
      } else {
        g_hMeetingToolbarWnd = FindWindowEx(contentLeft, 0, kMeetingToolbarClass, kMeetingToolbarTitle);
        if (g->m_bSdkLogin && !GoLiveWindowExists()) {
          // The address first: the go-live window's IPC thread reads it once, as it starts.
          g->m_strIpcAddr = MakeIpcName();
          CLivePlatform* live = Singleton<CLivePlatform>::GetInstance();
          if (IsWindow(g_hMeetingToolbarWnd)) {
            live->Create(g_hMeetingToolbarWnd, u"", kGoLiveStyle, 0, kGoLiveX, kGoLiveY, kGoLiveWidth, kGoLiveHeight);
          }
        } else {
          WriteLog(kLogModule, kSource, __LINE__, 2, g->m_bSdkLogin ? "CRoutine::onMeetingStatusChanged, zhumu is login"
                                                                    : "CRoutine::onMeetingStatusChanged, zhumu is not login");
        }
      }
      EnsureOverlay<CLiveStatusWnd>(g_hZhuMuWnd, 64, 24);
      const bool pane = EnsureOverlay<CLiveMsgWnd>(g_hZhuMuWnd, 220, 300);
      const bool bar = EnsureOverlay<CLiveMsgControlWnd>(g_hZhuMuWnd, 552, 36);
      // Placed before they show: else they stand where they were made, away from the meeting
      // window, until the layout timer's first tick.
      LayoutOverlayWindows();
      if (pane) ShowNoActivate(Singleton<CLiveMsgWnd>::Peek()->GetHWND());
      if (bar) ShowNoActivate(Singleton<CLiveMsgControlWnd>::Peek()->GetHWND());
    }
    if (login != 0) SetTimer(login, kLayoutTimer, kLayoutTimerMs);
  }
  if (m_lobby && m_lobby->GuestWindowExists()) {
    m_lobby->EnableGuestJoin(true);
    m_lobby->HideGuestWindow();
  }
  if (m_lobby) m_lobby->HideClassList();
  if (CLiveMsgWnd* pane = Singleton<CLiveMsgWnd>::Peek()) PostMessage(pane->GetHWND(), WM_LOAD_IM_HISTORY);
  if (g->m_bSdkLogin && meeting::StartLiveConsoleForClass() && GoLiveWindowExists()) {
    Singleton<CLivePlatform>::Peek()->SetTimer(CLivePlatform::kTimerConsole, CLivePlatform::kTimerConsoleMs);
  }
}

void CRoutine::OnMeetingEnded() {
  CGlobalData* g = Singleton<CGlobalData>::GetInstance();
  // No message may be posted for a pane that is about to go.
  CTim* tim = Singleton<CTim>::GetInstance();
  tim->RemoveRecvNewMsgCallback();
  if (m_lobby) m_lobby->ReloadAndShowClassList();
  g_hZhuMuWnd = 0;
  if (g->m_bSdkLogin) {
    if (m_lobby) {
      m_lobby->ShowBackLoading();
      if (m_lobby->ClassListWindow() != 0) PostMessage(m_lobby->ClassListWindow(), WM_SDK_LOGOUT);
    }
    if (CLiveMsgWnd* pane = Singleton<CLiveMsgWnd>::Peek()) {
      if (IsWindow(pane->GetHWND())) DestroyWindow(pane->GetHWND());
      Singleton<CLiveMsgWnd>::DestroyInstance();
    }
  } else if (m_lobby) {
    m_lobby->EnableGuestJoin(true);
  }
  const HWND login = m_lobby ? m_lobby->LoginWindow() : 0;
  if (login != 0) KillTimer(login, kLayoutTimer);
  WriteLog(kLogModule, kSource, __LINE__, 4,
           "CRoutine::onMeetingStatusChanged, status == ZHUMU_SDK_NAMESPACE::MEETING_STATUS_ENDED");
  os::SetMeetingMark(0);
  tim->DeleteConversation();
  tim->Logout();
}

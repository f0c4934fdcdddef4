#include "meeting/LivePlatform.h"

#include <cerrno>
#include <chrono>
#include <thread>

#include "app/GlobalData.h"
#include "app/Log.h"
#include "meeting/BestScale.h"
#include "meeting/IpcPacket.h"
#include "meeting/LiveConsoleLaunch.h"
#include "meeting/LiveStatusWnd.h"
#include "meeting/MeetingWindows.h"
#include "meeting/MinimizeWarning.h"
#include "meeting/Routine.h"
#include "platform/os/LiveConsole.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/ThreadMessageQueue.h"
#include "platform/toolkit/WindowFunctions.h"

using namespace platform;

namespace {

constexpr const char* kSource = "LivePlatform";
constexpr const char16_t* kButton = u"live.platform.btn";
constexpr const char16_t* kAnimation = u"live.platform.gif";

// The meeting component's floating windows and where their button takes a click.
constexpr const char16_t* kFloatClass = u"ZPFloatVideoWndClass";
constexpr const char16_t* kFloatVideoTitle = u"zFloatVideoWndCls";
constexpr const char16_t* kFloatShareTitle = u"zFloatASWndCls";

HWND BadgeWindow() {
  CLiveStatusWnd* badge = Singleton<CLiveStatusWnd>::Peek();
  return badge != nullptr && IsWindow(badge->GetHWND()) ? badge->GetHWND() : 0;
}

void HideBadge() {
  if (const HWND badge = BadgeWindow()) ShowWindow(badge, SW_HIDE);
}

void SetLiveState(int state) { Singleton<CGlobalData>::GetInstance()->m_nLiveState = state; }

meeting::MeetingWindowState StateOf(HWND window) {
  meeting::MeetingWindowState state;
  state.exists = IsWindow(window);
  if (state.exists) {
    state.visible = IsWindowVisible(window);
    GetWindowRect(window, state.rect);
  }
  return state;
}

void Click(HWND window, int x, int y) {
  SendMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  SendMessage(window, WM_LBUTTONUP, MK_LBUTTON, MAKELPARAM(x, y));
}

// The button inside a floating window: the first child of its first child.
HWND FloatButton(HWND floating) { return GetFirstChild(GetFirstChild(floating)); }

bool ShownPopup(HWND window) {
  return IsWindow(window) && IsWindowVisible(window) && (GetWindowStyle(window) & WS_POPUP) != 0;
}

// Back from the floating video (or shared screen) window to the meeting window.
void LeaveFloatingWindows() {
  const HWND video = FindWindow(kFloatClass, kFloatVideoTitle);
  if (IsWindow(video) && IsWindowVisible(video)) {
    if ((GetWindowStyle(video) & WS_POPUP) == 0) return;
    if (const HWND button = FloatButton(video)) Click(button, 195, 101);
    return;
  }
  const HWND share = FindWindow(kFloatClass, kFloatShareTitle);
  if (!ShownPopup(share)) return;
  const HWND button = FloatButton(share);
  if (button == 0) return;
  SendMessage(button, WM_MOUSEMOVE, 0, MAKELPARAM(100, 50));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  Click(button, 199, 101);
}

void Carry(HWND window, const meeting::BestScaleStep& step) {
  if (step.restore) SendMessage(window, WM_SYSCOMMAND, SC_RESTORE);
  if (step.move) MoveWindow(window, step.move->left, step.move->top, step.move->Width(), step.move->Height(), true);
}

}  // namespace

CLivePlatform::CLivePlatform() {
  m_nThreadIdIPC = m_channel.ThreadId();
  m_hThreadIPC = m_channel.Start(Singleton<CGlobalData>::GetInstance()->m_strIpcAddr, 0);
}

CLivePlatform::~CLivePlatform() {
  if (!m_hThreadIPC) return;
  m_channel.Stop(LiveIpcChannel::kQuitWaitMs);
  m_hThreadIPC = false;
  WriteLog(kLogModule, kSource, __LINE__, 4, "CLivePlatform::~CLivePlatform()");
}

bool CLivePlatform::PostToIpcThread(unsigned message) {
  return m_hThreadIPC && PostThreadMessage(m_nThreadIdIPC, message);
}

void CLivePlatform::InitWindow() {
  m_channel.SetReceiver(GetHWND());
  m_pLiveBtn = FindControl(kButton);
  m_pLiveGif = FindControl(kAnimation);
  if (m_pLiveBtn != nullptr) m_pLiveBtn->SetVisible(false);
  if (m_pLiveGif != nullptr) m_pLiveGif->SetVisible(true);
}

void CLivePlatform::OnClick(TNotifyUI& msg) {
  if (msg.pSender != nullptr && msg.pSender->GetName() == kButton) {
    if (os::IsLiveConsoleRunning()) {
      PostToIpcThread(WM_SHOW_OBS);
      WriteLog(kLogModule, kSource, __LINE__, 4, "platform obs process is running");
    } else if (meeting::LaunchLiveConsole(meeting::CurrentLiveConsoleCommand(true)) < 0) {
      WriteLog(kLogModule, kSource, __LINE__, 2, "Error: calling obs process failed! errCode = %d", errno);
    }
  }
  WindowImplBase::OnClick(msg);
}

LRESULT CLivePlatform::HandleMessage(Message& msg) {
  if (msg.id == WM_TIMER) {
    if (msg.wParam == kTimerConsole) {
      // A console that ended before it answered never will: the button starts a new one.
      if (meeting::LiveConsoleGone()) {
        WriteLog(kLogModule, kSource, __LINE__, 2, "the obs process ended before it answered");
        ShowButton();
      } else {
        PostToIpcThread(WM_TEST_OBS);
      }
    }
    if (msg.wParam == kTimerBadge) HideBadge();  // the timer keeps running
  }
  return WindowImplBase::HandleMessage(msg);
}

LRESULT CLivePlatform::HandleCustomMessage(Message& msg, bool& handled) {
  switch (msg.id) {
    case WM_OBS_CONNECTED:
      ShowButton();
      break;
    case WM_OBS_EVENT:
      if (std::unique_ptr<std::string> text = msg.Take<std::string>()) OnConsoleText(*text);
      break;
    case WM_MEETING_MINIMIZED: {
      const CRoutine* routine = Singleton<CRoutine>::Peek();
      const meeting::MinimizeWarning warning =
          meeting::PlanMinimizeWarning(routine != nullptr ? routine->m_nRecordingFlag : 0, GetMonitorCount());
      if (!warning.show) break;
      const unsigned type = (warning.okCancel ? MB_OKCANCEL : MB_OK) | MB_TOPMOST;
      const int answer = MessageBox(g_hZhuMuWnd, std::u16string(meeting::kMinimizedWarningText), u"提示", type);
      if (warning.okCancel && answer == IDCANCEL) {
        PostMessage(msg.wParam == 1 ? g_hSecondScreenWnd : g_hZhuMuWnd, WM_SYSCOMMAND, SC_RESTORE);
      }
      break;
    }
    default:
      break;
  }
  return WindowImplBase::HandleCustomMessage(msg, handled);
}

void CLivePlatform::OnFinalMessage(HWND) {
  Singleton<CLivePlatform>::Reset(this);
  delete this;
}

void CLivePlatform::ShowButton() {
  KillTimer(kTimerConsole);
  if (m_pLiveBtn != nullptr) m_pLiveBtn->SetVisible(true);
  if (m_pLiveGif != nullptr) m_pLiveGif->SetVisible(false);
}

void CLivePlatform::OnConsoleText(const std::string& text) {
  switch (ParseConsoleText(text)) {
    case ConsoleText::kLiveStart:
      // A minimised window counts as visible to the toolkit, but has no room for the badge; the
      // hook shows it when the window comes back while the class is live.
      if (const HWND badge = BadgeWindow();
          badge != 0 && IsWindow(g_hZhuMuWnd) && IsWindowVisible(g_hZhuMuWnd) && !IsIconic(g_hZhuMuWnd)) {
        platform::ShowWindow(badge, SW_SHOWNOACTIVATE);  // not the member, which shows this window
      }
      SetTimer(kTimerBadge, kTimerBadgeMs);
      SetLiveState(1);
      break;
    case ConsoleText::kLivePause:
    case ConsoleText::kLiveStop:
      HideBadge();
      KillTimer(kTimerBadge);
      SetLiveState(2);
      break;
    case ConsoleText::kBestScale:
      BestScale();
      break;
    case ConsoleText::kNone:
      break;
  }
}

void CLivePlatform::BestScale() {
  const std::vector<MonitorInfo> monitors = GetMonitors();
  if (monitors.empty()) return;
  meeting::BestScalePlan plan = meeting::PlanBestScale(monitors, StateOf(g_hZhuMuWnd), StateOf(g_hSecondScreenWnd));
  if (plan.main.run) {
    if (plan.main.doubleClick) SendMessage(g_hZhuMuWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(200, 200));
    LeaveFloatingWindows();
    // The clicks may have brought the window back: whether it is restored and moved is decided now.
    Carry(g_hZhuMuWnd, meeting::PlanBestScale(monitors, StateOf(g_hZhuMuWnd), {}).main);
  }
  if (plan.second.run) {
    if (plan.second.doubleClick) SendMessage(g_hSecondScreenWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(200, 200));
    Carry(g_hSecondScreenWnd, plan.second);
  }
}

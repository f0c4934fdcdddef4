/*
 * Runs a guest join as a chain of steps, from the two edits to the hand-over to the meeting
 * driver. Join validates the input and queues the meeting-number request; its answer comes back as
 * a window message, leads to the synchronous can-join check, and then queues the class-group
 * request, whose answer is stored in CGlobalData before the driver starts. m_bJoining spans the
 * whole chain and keeps a second join out, and EnableJoinButton(true) is what clears it on a
 * failure. Notify meanwhile filters what is typed and decides when the button is usable.
 */
#include "lobby/GuestJoinWnd.h"

#include <memory>

#include "app/GlobalData.h"
#include "app/IniFile.h"
#include "app/Log.h"
#include "app/TextUtil.h"
#include "lobby/GuestJoinRules.h"
#include "lobby/LobbyTexts.h"
#include "lobby/LobbyUi.h"
#include "lobby/LoginRules.h"
#include "meeting/Routine.h"
#include "net/HttpRequst.h"
#include "net/HttpUtil.h"
#include "net/RequestContext.h"
#include "net/ThreadPool.h"
#include "platform/os/LiveConsole.h"
#include "platform/os/Network.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/OptionUI.h"
#include "platform/toolkit/RichEditUI.h"
#include "platform/toolkit/WindowFunctions.h"

using namespace platform;

namespace {

constexpr const char* kSource = "GuestJoinWin";
constexpr unsigned kFocusTimer = 1;
constexpr int kFocusTimerMs = 100;
constexpr const char16_t* kJoinButton = u"join.meeting.btn";
constexpr const char16_t* kAppConfig = u"appconfig.ini";
constexpr const char16_t* kCameraOpen = u"camera.open";
constexpr COLOR kEnabledColor = 0xff32c27c;
constexpr COLOR kDisabledColor = 0xff656565;

constexpr const char16_t* kOfflineCaption = u"加入失败";
constexpr const char16_t* kOffline = u"当前网络连接不稳定，请检查后重试";
constexpr const char16_t* kNoMeetingId = u"请输入会议ID";
constexpr const char16_t* kNoDisplayName = u"请输入会议中显示的名字";
constexpr const char16_t* kJoinFailed = u"进入Tovana失败";
constexpr const char16_t* kJoinFailedNetwork = u"进入Tovana失败，请检查网络设置";

// The focus timer's ticks, for the whole process.
int g_focusTicks = 0;

// `edit` must not be null: the cast of a null pointer gives null, and the else branch would then
// dereference it.
void SetEditText(CControlUI* edit, const std::u16string& text) {
  if (auto* rich = dynamic_cast<CRichEditUI*>(edit)) {
    rich->SetText(text, false);
  } else {
    edit->SetText(text);
  }
}

// False also for a null pointer or a control that is no option, so a caller needs no check of its
// own.
bool IsTicked(CControlUI* option) {
  auto* o = dynamic_cast<COptionUI*>(option);
  return o != nullptr && o->IsSelected();
}

}  // namespace

void GuestJoinWnd::InitWindow() {
  m_pMeetingIdEdit = FindControl(u"meeting.id.richedit");
  m_pUserNameEdit = FindControl(u"meeting.username.richedit");
  m_pCameraOption = FindControl(u"camera.option");
  // The button starts grey; the first text change that leaves both edits complete turns it on in
  // Notify.
  EnableJoinButton(false);
  CIniFile ini(kAppConfig);
  ini.SetSection(u"setting");
  if (ini.ReadInt(kCameraOpen, 0) == 1) {
    if (auto* option = dynamic_cast<COptionUI*>(m_pCameraOption)) option->Selected(true, false);
  }
  SetTimer(kFocusTimer, kFocusTimerMs);
}

LRESULT GuestJoinWnd::HandleMessage(Message& msg) {
  if (msg.id == WM_TIMER && msg.wParam == kFocusTimer) {
    OnFocusTimer();
    return 0;
  }
  return WindowImplBase::HandleMessage(msg);
}

void GuestJoinWnd::OnFocusTimer() {
  // The timer fires twice, after about 100 and 200 ms, and each tick sets the focus; the second
  // resets the counter for the next window and stops the timer.
  if (++g_focusTicks == 2) {
    g_focusTicks = 0;
    KillTimer(kFocusTimer);
  }
  if (m_pMeetingIdEdit == nullptr || m_pUserNameEdit == nullptr) return;
  // With a number already filled in and no name, the name is what remains to be typed; in every
  // other case the focus goes to the number.
  if (!m_pMeetingIdEdit->GetText().empty() && m_pUserNameEdit->GetText().empty()) {
    m_pUserNameEdit->SetFocus();
  } else {
    m_pMeetingIdEdit->SetFocus();
  }
}

void GuestJoinWnd::Notify(TNotifyUI& msg) {
  CControlUI* sender = msg.pSender;
  // The null test matters because the edit members are null when the skin lacks the controls: a
  // message without a sender would otherwise match them.
  if (sender != nullptr && (sender == m_pMeetingIdEdit || sender == m_pUserNameEdit)) {
    if (msg.sType == kNotifyTextChanged) {
      if (m_pMeetingIdEdit != nullptr && m_pUserNameEdit != nullptr) {
        // Either edit's change filters both, since the button depends on the pair: "123a45"
        // becomes "123", "Li Wei" becomes "Li". A text is written back only when the filter
        // changed it, so text that already fits is not set again while the user types.
        const std::u16string number = lobby::KeepLeadingDigits(m_pMeetingIdEdit->GetText());
        if (number != m_pMeetingIdEdit->GetText()) SetEditText(m_pMeetingIdEdit, number);
        const std::u16string name = lobby::CutAtWhitespace(m_pUserNameEdit->GetText());
        if (name != m_pUserNameEdit->GetText()) SetEditText(m_pUserNameEdit, name);
        // A join on its way keeps the button off until it ends.
        if (!m_bJoining) EnableJoinButton(lobby::GuestJoinInputComplete(number, name));
      }
      return;
    }
    if (msg.sType == kNotifyReturn) {
      if (sender == m_pMeetingIdEdit) {
        if (m_pUserNameEdit != nullptr) m_pUserNameEdit->SetFocus();
      } else {
        Join();
      }
      return;
    }
  }
  if (msg.sType == kNotifySelectChanged && sender != nullptr && sender == m_pCameraOption) {
    CIniFile ini(kAppConfig);
    ini.SetSection(u"setting");
    // Stored at once as "1" or "0", which InitWindow reads back as a number. A failed write is
    // only logged, and the message still goes on to the base class.
    if (!ini.WriteString(kCameraOpen, IsTicked(m_pCameraOption) ? u"1" : u"0")) {
      WriteLog(kLogModule, kSource, __LINE__, 2, "GuestJoinWnd::Notify, camera.open could not be written");
    }
  }
  WindowImplBase::Notify(msg);
}

void GuestJoinWnd::OnClick(TNotifyUI& msg) {
  const std::u16string name = msg.pSender != nullptr ? msg.pSender->GetName() : std::u16string();
  if (name == u"close.btn") {
    // The window is only hidden and m_bJoining stays as it is, so closing does not cancel a join
    // on its way.
    ShowWindow(false, false);
    const HWND classList = FindWindowByClass(kMeetingListWndClass);
    if (classList != 0) BringWindowToTop(classList);
  } else if (name == kJoinButton) {
    Join();
  }
}

void GuestJoinWnd::EnableJoinButton(bool enable) {
  CControlUI* button = FindControl(kJoinButton);
  // The flag is cleared before the button is looked at, so a skin without the button cannot leave
  // the window stuck in a join. Disabling leaves the flag alone; Join sets it itself.
  if (enable) m_bJoining = false;
  if (button == nullptr) return;
  button->SetEnabled(enable);
  button->SetBkColor(enable ? kEnabledColor : kDisabledColor);
}

void GuestJoinWnd::Join() {
  // Enter in the name edit gets here even while the button is grey, so this guard and the input
  // checks below cannot rely on the button's state.
  if (m_bJoining) return;
  if (!os::IsOnline()) {
    MessageBox(GetHWND(), kOffline, kOfflineCaption, MB_OK);
    return;
  }
  if (m_pMeetingIdEdit == nullptr || m_pUserNameEdit == nullptr) return;
  const std::u16string number = m_pMeetingIdEdit->GetText();
  const std::u16string name = m_pUserNameEdit->GetText();
  // Empty, or beyond what a meeting number can be: either way there is no number to send.
  const std::optional<int64_t> meetingNumber = lobby::ParseGuestMeetingNumber(number);
  // For example, "9223372036854775808" has 19 digits but is one above the 64-bit limit, so it gets
  // the same box as an empty edit.
  if (!meetingNumber) {
    lobby::ShowBox(GetHWND(), kNoMeetingId);
    return;
  }
  if (name.empty()) {
    lobby::ShowBox(GetHWND(), kNoDisplayName);
    return;
  }
  EnableJoinButton(false);
  m_bJoining = true;
  // When nothing could be queued, no answer will ever arrive to end the join, so it has to be
  // ended here.
  if (!QueueHttpRequest(std::make_unique<MeetingIDFromSaasReq>(RequestContext::FromGlobalData(), *meetingNumber, name))) {
    m_bJoining = false;
    EnableJoinButton(true);
    return;
  }
  os::KillLiveConsole();
}

LRESULT GuestJoinWnd::HandleCustomMessage(Message& msg, bool& handled) {
  switch (msg.id) {
    case WM_MEETING_ID_FROM_SAAS: {
      handled = true;
      if (auto r = msg.Take<MeetingIDFromSaasResult>()) OnMeetingIdFromSaas(*r);
      return 0;
    }
    case WM_GUEST_IM_GROUP_ID: {
      handled = true;
      if (auto r = msg.Take<ImGroupIDResult>()) OnGuestImGroupId(*r);
      return 0;
    }
    default:
      return WindowImplBase::HandleCustomMessage(msg, handled);
  }
}

void GuestJoinWnd::FailJoin(const std::u16string& text) {
  // ShowBox returns the user's answer, so the join still counts as on its way while the box is
  // open and ends only afterwards.
  lobby::ShowBox(GetHWND(), text);
  EnableJoinButton(true);
}

void GuestJoinWnd::OnMeetingIdFromSaas(const MeetingIDFromSaasResult& r) {
  if (r.transferFailed) {
    FailJoin(kJoinFailedNetwork);
    return;
  }
  // Code 0 without a busId also fails, because the can-join path is built from it; that case shows
  // the general failure text.
  if (r.code != 0 || r.busId.empty()) {
    FailJoin(r.code == 211 ? lobby::texts::kLoginExpired : kJoinFailed);
    return;
  }
  // The check runs here, on the UI thread, for at most the transport's time-outs; the join stays
  // marked as on its way, so the input queued meanwhile starts nothing.
  const lobby::CanJoinRequest request =
      lobby::MakeCanJoinRequest(RequestContext::FromGlobalData(), r.busId, r.businessId);
  std::string reply;
  // For a request that may not be sent, kRequestNotSent takes the place of the transport's result.
  const int result = request.sendable ? CHttpUtil::HttpGet(request.url, request.headers, reply) : kRequestNotSent;
  if (result != 0) {
    WriteLog(kLogModule, kSource, __LINE__, 4, "MeetingStartReq::Act, error for http get failed! result = %s",
             reply.c_str());
    FailJoin(kJoinFailedNetwork);
    return;
  }
  WriteLog(kLogModule, kSource, __LINE__, 4, "GuestJoinWnd::HandleCustomMessage, WM_MEETING_ID_FROM_SAAS result = %s",
           reply.c_str());
  const lobby::CanJoinAnswer answer = lobby::ReadCanJoinReply(reply);
  switch (answer.verdict) {
    case lobby::CanJoinVerdict::kUnreadable:
      // No answer of the back end (a gateway's page, a torn body): a failed exchange.
      FailJoin(kJoinFailedNetwork);
      return;
    case lobby::CanJoinVerdict::kLoginExpired:
      FailJoin(lobby::texts::kLoginExpired);
      return;
    case lobby::CanJoinVerdict::kRefused:
      // A reply whose "message" is missing or not a string falls back to the general text.
      FailJoin(answer.message ? Utf8ToWide(*answer.message) : std::u16string(kJoinFailed));
      return;
    case lobby::CanJoinVerdict::kJoin:
      break;
  }
  // Number and name come from the first answer, not from the edits, so typing during the join does
  // not alter it.
  if (!QueueHttpRequest(std::make_unique<ImGroupIDReq>(RequestContext::FromGlobalData(), r.meetingNumber,
                                                       r.displayName, r.busId, r.businessId, std::string(),
                                                       std::string()))) {
    m_bJoining = false;
    EnableJoinButton(true);
  }
}

void GuestJoinWnd::OnGuestImGroupId(const ImGroupIDResult& r) {
  if (r.transferFailed) {
    FailJoin(kJoinFailedNetwork);
    return;
  }
  // Tested before the general case, which would show the raw message and code instead.
  if (r.code == 211) {
    FailJoin(lobby::texts::kLoginExpired);
    return;
  }
  if (r.code != 0) {
    // A message "full" with code 12 reads "full: 12".
    FailJoin(Utf8ToWide(r.message) + u": " + Utf8ToWide(std::to_string(r.code)));
    return;
  }
  // These three are set before JoinMeeting is called, so the driver starts with this class's
  // values in place.
  CGlobalData* global = Singleton<CGlobalData>::GetInstance();
  global->m_strImGroupId = r.data;
  global->m_strBusId = r.busId;
  global->m_nBusinessId = r.businessId;
  // From here the meeting driver enables the join button again (EnableJoinButton) as the
  // meeting starts, fails or ends.
  Singleton<CRoutine>::GetInstance()->JoinMeeting(static_cast<uint64_t>(r.meetingNumber), r.displayName);
}

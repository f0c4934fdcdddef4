/*
 * Clicks queue HTTP requests, and the results come back as window messages that
 * HandleCustomMessage passes on to the handler for each kind. A list load runs page by page
 * through one shared collector and ends in a rebuild of the cards. Entering a class is a chain in
 * which one answer starts the next step: the start request, the group id, then the routine's
 * login, with a loading overlay up meanwhile. Closing is a short wait of its own: m_bLoggingOut
 * holds the window open until the logout marker or a timer destroys it.
 */
#include "lobby/MeetingListWnd.h"

#include <cinttypes>
#include <initializer_list>
#include <memory>
#include <utility>

#include "app/GlobalData.h"
#include "app/Log.h"
#include "app/PathUtil.h"
#include "app/TextUtil.h"
#include "lobby/GuestJoinWnd.h"
#include "lobby/LobbyTexts.h"
#include "lobby/LobbyUi.h"
#include "net/DownloadTask.h"
#include "net/HttpRequst.h"
#include "net/RequestContext.h"
#include "net/ThreadPool.h"
#include "net/UploadLogReq.h"
#include "platform/os/LiveConsole.h"
#include "platform/os/Network.h"
#include "platform/toolkit/ControlFactory.h"
#include "platform/toolkit/WindowFunctions.h"

using namespace platform;
using lobby::PageStep;

namespace {

constexpr const char* kSource = "MeetingListWnd";

constexpr const char16_t* kEnterFailed = u"进入Tovana失败";
constexpr const char16_t* kEnterFailedNetwork = u"进入Tovana失败，请检查网络设置";
constexpr const char16_t* kLogoutQuestion = u"是否确认注销登录？";
constexpr const char16_t* kUploadSucceeded = u"上传日志成功";
// ShowEnterFailure and ShowLogFailure both test for this code, so either path shows the
// expired-login text instead of a bare number.
constexpr int kLoginExpiredCode = 211;

// Style of the overlays (overlapped, not visible) and of the guest window (visible).
constexpr std::uint32_t kOverlayStyle = 0x00CF0000;
// Differs from kOverlayStyle only by 0x10000000, the WS_VISIBLE bit: the overlays are created
// hidden and need ShowWindow to appear.
constexpr std::uint32_t kGuestWindowStyle = 0x10CF0000;
constexpr int kGuestWidth = 348, kGuestHeight = 350;
constexpr int kTitleBand = 60;  // the overlays leave the title band free

// The loads of the list: RequestMeetingList starts one, the window collects its pages.
lobby::MeetingPageCollector& ListLoads() {
  // A single instance serves the whole program: RequestMeetingList takes the load number from it
  // and OnMeetingList hands it the pages. It does not go away with the window object.
  static lobby::MeetingPageCollector loads;
  return loads;
}

// Queued behind the logout on the single request worker, so it runs once the logout's
// exchange is over; tells the class list.
class LogoutSentMarker : public IRequestBase {
 public:
  // Keeps the window handle rather than the object, because the logout timer may have ended the
  // window before the worker gets here.
  explicit LogoutSentMarker(HWND list) : m_list(list) {}
  void Act() override { PostMessage(m_list, WM_LOGOUT_SENT); }

 private:
  HWND m_list;
};

// Gives null when CreateControl makes nothing; otherwise the attributes are applied in the order
// listed.
CControlUI* MakeControl(std::u16string_view className,
                        std::initializer_list<std::pair<std::u16string_view, std::u16string_view>> attributes) {
  CControlUI* c = CreateControl(className);
  if (c == nullptr) return nullptr;
  for (const auto& [name, value] : attributes) c->SetAttribute(name, value);
  return c;
}

// The text has to end with the opening bracket, as only the closing one is added: "上传日志失败(" with
// code 5 becomes "上传日志失败(5)".
std::u16string Formatted(const char16_t* text, int code) {
  return text + Utf8ToWide(std::to_string(code)) + u")";
}

}  // namespace

void RequestMeetingList() {
  const uint32_t load = ListLoads().StartLoad();
  // Page 1 goes out with a page count of 0, since no answer has told the count yet; the later
  // pages queued by OnMeetingList carry the one from the collector's step.
  QueueHttpRequest(std::make_unique<MeetingListReq>(RequestContext::FromGlobalData(), 1, 0, load));
}

void CMeetingListWnd::InitWindow() {
  lobby::SetProgramIcon(GetHWND());
  m_pLogoCtrl = FindControl(u"logo.control");
  if (m_pLogoCtrl != nullptr && !m_strLogoPath.empty()) m_pLogoCtrl->SetBkImage(m_strLogoPath);
  if (CControlUI* version = FindControl(u"version.text")) {
    version->SetText(std::u16string(lobby::texts::kVersionPrefix) + lobby::texts::kDisplayedVersion);
  }
  ShowUserInfo();
  m_pTabLayout = FindControlAs<CTabLayoutUI>(u"guest.host.tablayout");
  m_pMeetingListLayout = FindControlAs<CContainerUI>(u"meeting.list.layout");
  m_joinLoadingWnd.Create(GetHWND(), u"", kOverlayStyle);
  m_backLoadingWnd.Create(GetHWND(), u"", kOverlayStyle);
  // Set last: until then OnSize leaves out the card and overlay work, whose layouts and overlay
  // windows are only set up above.
  m_bInitialized = true;
}

void CMeetingListWnd::OnFinalMessage(HWND) {
  // The object deletes itself with its window, so no pointer to it may be used after this. The
  // singleton is reset first, while the pointer is still valid.
  Singleton<CMeetingListWnd>::Reset(this);
  delete this;
}

LRESULT CMeetingListWnd::OnDestroy(Message& msg, bool& handled) {
  // Destroying this window ends the message loop, whichever path led here. To take the window off
  // the screen and keep the program running, hide it instead.
  lobby::QuitLoop();
  return WindowImplBase::OnDestroy(msg, handled);
}

LRESULT CMeetingListWnd::OnSize(Message& msg, bool& handled) {
  if (m_bInitialized) {
    RefreshOnResize();
    MoveLoadingWnds();
  }
  return WindowImplBase::OnSize(msg, handled);
}

LRESULT CMeetingListWnd::HandleMessage(Message& msg) {
  switch (msg.id) {
    case WM_MOVING:
      MoveLoadingWnds();
      break;
    case WM_CLOSE:
      // The window stays unless the user confirms; then it goes once the logout is sent.
      if (!m_bLoggingOut) AskAndLogout();
      return 0;
    case WM_TIMER:
      // The upper limit of the logout wait: this fires when WM_LOGOUT_SENT has not come within
      // kLogoutWaitMs. OnFinalMessage deletes the object along with the window, so no member may
      // be touched after DestroyWindow. Other timers go on to the base class.
      if (msg.wParam == kTimerLogout) {
        KillTimer(kTimerLogout);
        DestroyWindow(GetHWND());
        return 0;
      }
      break;
    default:
      break;
  }
  return WindowImplBase::HandleMessage(msg);
}

LRESULT CMeetingListWnd::HandleCustomMessage(Message& msg, bool& handled) {
  // True holds for the cases below, and the default case takes it back before asking the base
  // class. Take yields the result object that came with the message; a message without one counts
  // as handled and does nothing.
  handled = true;
  switch (msg.id) {
    case WM_MEETING_LIST:
      if (auto r = msg.Take<MeetingListResult>()) OnMeetingList(*r);
      return 0;
    case WM_COVER_READY:
      if (auto r = msg.Take<MeetingCoverInfo>()) OnCoverReady(*r);
      return 0;
    case WM_MEETING_START:
      if (auto r = msg.Take<MeetingStartResult>()) OnMeetingStart(*r);
      return 0;
    case WM_SDK_LOGOUT:
      if (ZhumuSDK::IAuthService* auth = Singleton<CRoutine>::GetInstance()->m_pAuthService) auth->Logout();
      return 0;
    case WM_IM_GROUP_ID:
      if (auto r = msg.Take<ImGroupIDResult>()) OnImGroupId(*r);
      return 0;
    case WM_UPLOAD_LOG:
      if (auto r = msg.Take<UploadLogResult>()) OnUploadLog(*r);
      return 0;
    case WM_LOG_SAVE:
      if (auto r = msg.Take<LogSaveResult>()) OnLogSave(*r);
      return 0;
    case WM_LOGOUT_SENT:
      // The timer is stopped before the window goes, so that only one of the two ends of the wait
      // destroys it.
      if (m_bLoggingOut) {
        KillTimer(kTimerLogout);
        DestroyWindow(GetHWND());
      }
      return 0;
    default:
      handled = false;
      return WindowImplBase::HandleCustomMessage(msg, handled);
  }
}

void CMeetingListWnd::OnClick(TNotifyUI& msg) {
  const std::u16string name = msg.pSender != nullptr ? msg.pSender->GetName() : std::u16string();
  // Start buttons are recognised by their suffix because the rest of the name is the key of the
  // card. A click without a sender has an empty name and falls through to the base class.
  if (name.find(lobby::kStartButtonSuffix) != std::u16string::npos) {
    StartMeeting(name);
  } else if (name == u"min.btn") {
    SendMessage(GetHWND(), WM_SYSCOMMAND, SC_MINIMIZE);
    return;
  } else if (name == u"close.btn") {
    // The close is posted, not sent, so the logout question opens after this click has been dealt
    // with. While the back overlay is visible the button does nothing.
    if (!IsWindowVisible(m_backLoadingWnd.GetHWND())) PostMessage(GetHWND(), WM_CLOSE);
  } else if (name == u"freshen.btn" || name == u"no.network.btn") {
    RequestMeetingList();
  } else if (name == u"create.btn") {
    lobby::OpenUrlOrTell(GetHWND(),
                         "http://" + WideToUtf8(Singleton<CGlobalData>::GetInstance()->m_strDomain) + "/#/create/room/9");
  } else if (name == u"upload.log.btn") {
    UploadLogReq(RequestContext::FromGlobalData()).Act();
  } else if (name == u"guest.join.btn") {
    OpenGuestJoin();
  } else if (name == u"help.btn") {
    lobby::OpenFileOrTell(GetHWND(), WideToUtf8(GetDataDir()) + "/Help.pdf");
  }
  WindowImplBase::OnClick(msg);
}

void CMeetingListWnd::SetLogoImage(const std::u16string& path) {
  m_strLogoPath = path;
  if (m_pLogoCtrl != nullptr) m_pLogoCtrl->SetBkImage(path);
}

void CMeetingListWnd::OpenForSession() {
  if (GetHWND() == 0) Create(0, u"", WS_VISIBLE | WS_OVERLAPPEDWINDOW);
  RequestMeetingList();
  // InitWindow has just done this for a window created above, but one that already existed needs
  // it to pick up the current names.
  ShowUserInfo();
  CenterWindow();
  ShowWindow(true, true);
}

void CMeetingListWnd::ShowUserInfo() {
  const CGlobalData* g = Singleton<CGlobalData>::GetInstance();
  if (CControlUI* c = FindControl(u"client.name")) c->SetText(g->m_strPlatformName);
  if (CControlUI* c = FindControl(u"name.text")) c->SetText(g->m_strNickName);
}

// ---------------------------------------------------------------------------------------------
// The list and its cards.

void CMeetingListWnd::OnMeetingList(MeetingListResult& page) {
  // The collector compares the page's load number with the current load and fills m_listMeetings;
  // the step it returns says which tab to show and whether to go on.
  const PageStep step = ListLoads().Accept(page, m_listMeetings);
  SelectTab(step.tab);
  if (step.nextPage > 0) {
    // Pages are fetched one after another, the next being queued only once this one is in. It must
    // carry the load number of this page, not a new one, or the collector would treat it as part
    // of another load.
    QueueHttpRequest(std::make_unique<MeetingListReq>(RequestContext::FromGlobalData(), step.nextPage, step.pageCount,
                                                      page.load));
  } else if (step.complete) {
    // A new load tries again the covers whose download never reported.
    std::erase_if(m_covers, [](const auto& entry) { return entry.second.path.empty(); });
    RefreshMeetingCards();
  }
}

void CMeetingListWnd::SelectTab(PageStep::Tab tab) {
  if (tab == PageStep::Tab::kNone || m_pTabLayout == nullptr) return;
  // The enum values serve directly as item indexes of the tab layout, so their order has to match
  // the order of the pages in the skin. kNone leaves the present page up.
  m_pTabLayout->SelectItem(static_cast<int>(tab));
}

void CMeetingListWnd::RefreshOnResize() {
  RECT rc{};
  GetClientRect(GetHWND(), rc);
  if (lobby::CardColumns(rc.Width()) == m_nShownColumns) return;  // the cards fit as they are
  RefreshMeetingCards();
}

void CMeetingListWnd::RefreshMeetingCards() {
  if (m_pMeetingListLayout == nullptr) return;
  m_pMeetingListLayout->RemoveAll();
  // Set before the early returns: with an empty client area the cards are gone and -1 stays, which
  // differs from a real column count, so the next usable size builds them again.
  m_nShownColumns = -1;
  RECT rc{};
  GetClientRect(GetHWND(), rc);
  if (rc.Width() <= 0 || rc.Height() <= 0) return;
  const int columns = lobby::CardColumns(rc.Width());
  m_nShownColumns = columns;
  // Too narrow for a single card. The 0 is remembered, so further resizing at such widths does not
  // rebuild.
  if (columns == 0) return;
  // Sorts the owned list itself, so the cards below follow by index.
  lobby::SortMeetingsByStartTime(m_listMeetings);
  size_t next = 0;
  // The row sizes must not add up to more than the list holds, because next is used as an index
  // without a check. Sizes of 3, 3 and 1 for seven classes take next from 0 to 6.
  for (size_t rowSize : lobby::CardRowSizes(m_listMeetings.size(), columns)) {
    // Insets, gaps and card width together fix the room a row needs: three cards take 34 + 3 * 224
    // + 2 * 44 + 34 = 828 pixels. CardColumns picks the count, so a change to these numbers has to
    // be matched there.
    auto* row = static_cast<CContainerUI*>(
        MakeControl(u"HorizontalLayout", {{u"height", u"240"}, {u"inset", u"34,0,34,0"}, {u"childpadding", u"44"}}));
    m_pMeetingListLayout->Add(row);
    for (size_t i = 0; i < rowSize; ++i) AddCard(row, *m_listMeetings[next++]);
  }
}

void CMeetingListWnd::AddCard(CContainerUI* row, const MeetingItem& item) {
  // The key ties a card to everything that refers to it later: the cover control, the start button
  // and the entry in m_covers. No pointer to a card is kept, so a rebuild may drop the controls at
  // will.
  const std::u16string key = lobby::CardKey(item);
  auto* card = static_cast<CContainerUI*>(MakeControl(u"VerticalLayout", {{u"width", u"224"}}));
  row->Add(card);
  CControlUI* cover = MakeControl(u"Control", {{u"height", u"126"}, {u"bkimage", u"file='image\\meeting_logo.png'"}});
  cover->SetName(key + u".cover");
  card->Add(cover);
  card->Add(MakeControl(u"Label", {{u"height", u"48"},
                                   {u"text", Utf8ToWide(item.name)},
                                   {u"textcolor", u"0xffffffff"},
                                   {u"font", u"1"},
                                   {u"padding", u"0,6,0,0"},
                                   {u"endellipsis", u"true"},
                                   {u"wordbreak", u"true"}}));
  card->Add(MakeControl(u"Text", {{u"height", u"14"},
                                  {u"text", lobby::TimeSpanText(item.startTime, item.endTime)},
                                  {u"textcolor", u"0xffa6a6a6"},
                                  {u"font", u"0"},
                                  {u"padding", u"0,12,0,0"}}));
  auto* bottom = static_cast<CContainerUI*>(MakeControl(u"HorizontalLayout", {{u"height", u"24"}, {u"padding", u"0,12,0,0"}}));
  card->Add(bottom);
  bottom->Add(MakeControl(u"Text", {{u"text", u"会议号:" + key}, {u"textcolor", u"0xffa6a6a6"}, {u"font", u"0"}}));
  CControlUI* enter = MakeControl(u"Button", {{u"width", u"96"},
                                              {u"padding", u"10,0,0,0"},
                                              {u"bkcolor", u"0xff32c27c"},
                                              {u"hotbkcolor", u"0xff5bce96"},
                                              {u"pushedbkcolor", u"0xff228756"},
                                              {u"text", u"进入Tovana"},
                                              {u"textcolor", u"0xffffffff"},
                                              {u"font", u"0"}});
  // StartMeeting reads the meeting number back out of this name.
  enter->SetName(key + std::u16string(lobby::kStartButtonSuffix));
  bottom->Add(enter);

  // A cover fetched in this run from the same address is shown at once, not fetched again.
  const auto fetched = m_covers.find(key);
  if (fetched != m_covers.end() && fetched->second.url == item.coverUrl) {
    // Fetched: shown now; still on its way: its WM_COVER_READY finds this card by its key.
    if (!fetched->second.path.empty()) cover->SetBkImage(fetched->second.path);
  } else if (item.coverUrl.find("https://") != std::string::npos || item.coverUrl.find("http://") != std::string::npos) {
    // The empty path marks the download as on its way; a rebuild by a resize in the meantime then
    // does not queue it a second time.
    m_covers[key] = {item.coverUrl, {}};
    QueueDownload(std::make_unique<DownTaskMeetingCoverReq>(item.coverUrl, key));
  }
}

void CMeetingListWnd::OnCoverReady(const MeetingCoverInfo& cover) {
  auto it = m_covers.find(cover.key);
  // Stored even if no card is there to show it, for example while the window is too narrow; the
  // next rebuild takes the path from here.
  if (it != m_covers.end()) it->second.path = cover.path;
  SetMeetingCover(cover.key, cover.path);
}

void CMeetingListWnd::SetMeetingCover(const std::u16string& key, const std::u16string& path) {
  if (m_pMeetingListLayout == nullptr) return;
  if (CControlUI* cover = m_pMeetingListLayout->FindControl(key + u".cover")) cover->SetBkImage(path);
}

// ---------------------------------------------------------------------------------------------
// Entering a class.

void CMeetingListWnd::MoveLoadingWnds() {
  // The overlays are windows of their own placed in screen coordinates, so they do not follow by
  // themselves and are moved on WM_MOVING and on resizing. A window at (100, 200) of 900 by 700
  // gets overlays at (100, 260) of 900 by 640.
  RECT rc{};
  if (!GetWindowRect(GetHWND(), rc)) return;
  for (HWND overlay : {m_joinLoadingWnd.GetHWND(), m_backLoadingWnd.GetHWND()}) {
    if (overlay != 0) MoveWindow(overlay, rc.left, rc.top + kTitleBand, rc.Width(), rc.Height() - kTitleBand, true);
  }
}

void CMeetingListWnd::EnableJoinButton() {
  if (CControlUI* join = FindControl(u"join.meeting.btn")) {
    join->SetVisible(true);
    join->SetEnabled(true);
  }
}

void CMeetingListWnd::StartMeeting(const std::u16string& buttonName) {
  const std::optional<uint64_t> number = lobby::MeetingNumberOfStartButton(buttonName);
  // The item points into m_listMeetings, which a reload changes, so it is used only within this
  // call.
  const MeetingItem* item = number ? lobby::FindMeeting(m_listMeetings, *number) : nullptr;
  if (item == nullptr) return;  // a card of a class that is no longer in the list
  if (!os::IsOnline()) {
    ShowBox(kEnterFailedNetwork);
    return;
  }
  // Placed before being shown, so that the overlay does not appear at an old position.
  MoveLoadingWnds();
  m_joinLoadingWnd.ShowWindow(true, true);
  m_backLoadingWnd.Hide();
  QueueHttpRequest(std::make_unique<MeetingStartReq>(RequestContext::FromGlobalData(),
                                                     static_cast<int64_t>(item->zoomMettingNumber), item->zoomEmail,
                                                     item->zoomPwd, item->busId, static_cast<int32_t>(item->businessId)));
  os::KillLiveConsole();
}

void CMeetingListWnd::OnMeetingStart(const MeetingStartResult& r) {
  WriteLog(kLogModule, kSource, __LINE__, 4, "CMeetingListWnd::HandleCustomMessage WM_MEETING_START %s: %d",
           r.message.c_str(), r.code);
  if (r.code != 0) {
    // The overlays go before the box, which they would otherwise accompany, and the list is left
    // usable for another try.
    m_joinLoadingWnd.Hide();
    m_backLoadingWnd.Hide();
    ShowEnterFailure(r.transferFailed, r.code, Utf8ToWide(r.message));
    EnableJoinButton();
    BringWindowToTop(GetHWND());
    return;
  }
  // The account and ids are taken from the answer, not looked up in m_listMeetings again, as a
  // reload may have replaced the list since the click.
  QueueHttpRequest(std::make_unique<ImGroupIDReq>(RequestContext::FromGlobalData(), r.meetingNumber, u"", r.busId,
                                                  r.businessId, r.zoomEmail, r.zoomPwd));
}

void CMeetingListWnd::OnImGroupId(const ImGroupIDResult& r) {
  if (r.code != 0) {
    WriteLog(kLogModule, kSource, __LINE__, 4, "CMeetingListWnd::HandleCustomMessage WM_IM_GROUP_ID %s: %d",
             r.message.c_str(), r.code);
    EnableJoinButton();
    m_joinLoadingWnd.Hide();
    m_backLoadingWnd.Hide();
    // Unlike the start request, this step shows no server message, only the code: 7 gives
    // "进入Tovana失败: 7".
    ShowEnterFailure(r.transferFailed, r.code, std::u16string(kEnterFailed) + u": " + Utf8ToWide(std::to_string(r.code)));
    return;
  }
  CGlobalData* g = Singleton<CGlobalData>::GetInstance();
  // The ids of the class are stored before Login starts, so that what follows the login finds this
  // class and not the one entered before.
  g->SetImGroupId(r.data);
  g->SetBusId(r.busId);
  g->m_nBusinessId = r.businessId;
  g->m_nMeetingNumber = r.meetingNumber;
  CRoutine* routine = Singleton<CRoutine>::GetInstance();
  routine->m_nJoinMeetingNumber = static_cast<uint64_t>(r.meetingNumber);
  // The join overlay stays up: the driver hides it.
  routine->Login(Utf8ToWide(r.zoomEmail), Utf8ToWide(r.zoomPwd));
}

void CMeetingListWnd::ShowEnterFailure(bool transferFailed, int code, const std::u16string& refusal) {
  // A failed transfer is tested first and outranks the code.
  if (transferFailed) {
    ShowBox(kEnterFailedNetwork);
  } else if (code == kLoginExpiredCode) {
    ShowBox(lobby::texts::kLoginExpired);
  } else {
    ShowBox(refusal);
  }
}

// ---------------------------------------------------------------------------------------------
// The other buttons.

void CMeetingListWnd::OpenGuestJoin() {
  GuestJoinWnd* guest = Singleton<GuestJoinWnd>::GetInstance();
  // An open guest window is reused, not created twice; both cases then centre it over this one.
  // With left 100 and width 1000 its left edge is 100 + (1000 - 348) / 2 = 426.
  if (IsWindow(guest->GetHWND())) {
    guest->SetTimer(1, 100);  // it moves the focus again
  } else {
    guest->Create(GetHWND(), u"", kGuestWindowStyle);
  }
  RECT rc{};
  GetWindowRect(GetHWND(), rc);
  MoveWindow(guest->GetHWND(), rc.left + (rc.Width() - kGuestWidth) / 2, rc.top + (rc.Height() - kGuestHeight) / 2,
             kGuestWidth, kGuestHeight, true);
  guest->ShowWindow(true, true);
}

void CMeetingListWnd::OnUploadLog(const UploadLogResult& r) {
  if (r.code == 0) {
    // The upload alone is not the end: the address it returned must also be saved by LogSaveReq,
    // and only OnLogSave reports success.
    QueueHttpRequest(std::make_unique<LogSaveReq>(RequestContext::FromGlobalData(), r.url));
  } else {
    ShowLogFailure(r.code);
  }
}

void CMeetingListWnd::OnLogSave(const LogSaveResult& r) {
  if (r.code == 0) {
    ShowBox(kUploadSucceeded);
  } else {
    ShowLogFailure(r.code);
  }
}

void CMeetingListWnd::ShowLogFailure(int code) {
  ShowBox(code == kLoginExpiredCode ? std::u16string(lobby::texts::kLoginExpired) : Formatted(u"上传日志失败(", code));
}

bool CMeetingListWnd::AskAndLogout() {
  GuestJoinWnd* guest = Singleton<GuestJoinWnd>::Peek();
  // Closed before the question is asked, so a user who then cancels keeps the class list but not
  // the guest window.
  if (guest != nullptr && IsWindow(guest->GetHWND())) guest->Close(1);
  if (ShowBox(kLogoutQuestion, MB_OKCANCEL) != IDOK) return false;
  os::KillLiveConsole();
  if (ZhumuSDK::ISettingService* settings = Singleton<CRoutine>::GetInstance()->m_pSettingService) {
    if (ZhumuSDK::ISettings2* general = settings->GetSettings2()) general->Flag10(true);
  }
  // The window keeps painting while the logout is sent, for at most a second.
  m_bLoggingOut = true;
  QueueHttpRequest(std::make_unique<LogoutReq>(RequestContext::FromGlobalData()));
  // Must be queued after the logout: the other way round the window would be destroyed before the
  // logout had been sent.
  QueueHttpRequest(std::make_unique<LogoutSentMarker>(GetHWND()));
  SetTimer(kTimerLogout, kLogoutWaitMs);
  return true;
}

int CMeetingListWnd::ShowBox(const std::u16string& text, unsigned type) { return lobby::ShowBox(GetHWND(), text, type); }

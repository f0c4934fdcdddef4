/*
 * Fills a column of bubbles from two sources that both end in AddMsg: single messages, and history
 * that is loaded page by page and shown in batches. StartHistoryLoad asks for page 1,
 * TakeHistoryPage collects the answers in m_listHistory and asks for the next, and a complete load
 * moves to m_listShowing. ShowHistoryBatch empties that list from the back, posting a message to
 * its own window between batches. AddMsg keeps a running height to tell when the column needs a
 * scroll bar and a delayed scroll to the end.
 */
#include "chat/LiveMsgWnd.h"

#include "app/GlobalData.h"
#include "app/Log.h"
#include "app/MessageNumbers.h"
#include "app/TextUtil.h"
#include "chat/BubbleLayout.h"
#include "chat/ChatBubbleUI.h"
#include "chat/ChatMessages.h"
#include "chat/HistoryMsgBody.h"
#include "chat/MenuWnd.h"
#include "net/Messages.h"
#include "net/RequestContext.h"
#include "net/ThreadPool.h"
#include "platform/os/Language.h"
#include "platform/toolkit/WindowFunctions.h"

using namespace platform;

namespace {

constexpr const char* kSource = "LiveMsgWnd";
constexpr unsigned kScrollTimer = 100;
constexpr unsigned kScrollTimerMs = 50;
constexpr unsigned WM_SHOW_HISTORY_BATCH = WM_USER + 5;  // the pane to itself
constexpr size_t kHistoryBatch = 50;

static_assert(MessageNumbersDistinct({WM_LOAD_IM_HISTORY, WM_IM_HISTORY_MSG, WM_IM_NEW_MSG, WM_MENU_COPY,
                                      WM_SHOW_HISTORY_BATCH}),
              "two messages of the history pane share a number");

bool ChineseUi() {
  const uint16_t lang = os::GetUserDefaultLangID();
  return lang == os::kLangChineseSimplified || lang == os::kLangChineseTraditional;
}

}  // namespace

CLiveMsgWnd::~CLiveMsgWnd() = default;

void CLiveMsgWnd::InitWindow() {
  m_pMsgWndLayout = FindControlAs<CVerticalLayoutUI>(u"msg.wnd.vlayout");
}

LRESULT CLiveMsgWnd::HandleMessage(Message& msg) {
  if (msg.id == WM_TIMER) {
    WriteLog(kLogModule, kSource, __LINE__, 4, "uMsg id = %d", static_cast<int>(msg.wParam));
    if (msg.wParam == kScrollTimer) {
      if (m_pMsgWndLayout != nullptr) m_pMsgWndLayout->EndDown();
      // The timer would fire again every 50 ms; stopping it makes this one scroll per request, and
      // AddMsg sets it anew.
      KillTimer(kScrollTimer);
      return 0;
    }
  } else if (msg.id == WM_RBUTTONDOWN) {
    const LRESULT r = WindowImplBase::HandleMessage(msg);
    ShowContextMenu(POINT{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)});
    return r;
  }
  return WindowImplBase::HandleMessage(msg);
}

LRESULT CLiveMsgWnd::OnMouseWheel(Message& msg, bool& handled) {
  handled = true;
  if (m_pMsgWndLayout == nullptr) return 0;
  // A negative delta means the wheel was turned towards the user, which moves down the column.
  if (GET_WHEEL_DELTA_WPARAM(msg.wParam) < 0) m_pMsgWndLayout->LineDown();
  else m_pMsgWndLayout->LineUp();
  return 0;
}

LRESULT CLiveMsgWnd::HandleCustomMessage(Message& msg, bool& handled) {
  switch (msg.id) {
    case WM_LOAD_IM_HISTORY:
      handled = true;
      StartHistoryLoad();
      return 0;
    case WM_IM_HISTORY_MSG:
      handled = true;
      if (auto page = msg.Take<ImHistoryMsgResult>()) TakeHistoryPage(std::move(page));
      return 0;
    case WM_SHOW_HISTORY_BATCH:
      handled = true;
      ShowHistoryBatch();
      return 0;
    case WM_IM_NEW_MSG:
      handled = true;
      if (auto m = msg.Take<ImNewMsg>()) AddMsg(m->nickName, m->text);
      return 0;
    case WM_MENU_COPY: {
      handled = true;
      auto* edit = reinterpret_cast<CRichEditUI*>(msg.wParam);
      // The address came through the message queue, so it is looked up among the present bubbles
      // before it is used.
      if (edit != nullptr && OwnsEdit(edit)) edit->Copy();
      return 0;
    }
    default:
      return WindowImplBase::HandleCustomMessage(msg, handled);
  }
}

void CLiveMsgWnd::StartHistoryLoad() {
  // A load that broke off (a page that never came) leaves nothing behind for the next one.
  m_listHistory.clear();
  // A batch message may still be queued from the previous load; it then finds an empty list and
  // does nothing.
  m_listShowing.clear();
  ++m_nHistoryLoads;
  QueueHttpRequest(std::make_unique<ImHistoryMsgReq>(RequestContext::FromGlobalData(),
                                                     Singleton<CGlobalData>::GetInstance()->m_strImGroupId, 1, 0));
}

void CLiveMsgWnd::TakeHistoryPage(std::unique_ptr<ImHistoryMsgResult> page) {
  if (page->failed) {
    WriteLog(kLogModule, kSource, __LINE__, 4, "CLiveMsgWnd::HandleCustomMessage, history page %d failed", page->pageNumber);
    // One failed page gives up the whole load: the pages gathered so far are dropped and no
    // further page is requested.
    m_listHistory.clear();
    return;
  }
  for (auto& item : page->items) m_listHistory.push_back(std::move(item));
  page->items.clear();
  // With a page count of 3, pages 1 and 2 each request the next one and page 3 falls through to
  // showing. A count of 0 also ends the load here.
  if (page->pageCount != 0 && page->pageCount != page->pageNumber) {
    QueueHttpRequest(std::make_unique<ImHistoryMsgReq>(RequestContext::FromGlobalData(), page->groupId,
                                                       page->pageNumber + 1, page->pageCount));
    return;
  }
  // The back end sends the newest first: the oldest goes in first, the newest at the bottom.
  const bool showing = !m_listShowing.empty();
  for (auto& item : m_listHistory) m_listShowing.push_back(std::move(item));
  m_listHistory.clear();
  if (!showing) ShowHistoryBatch();
}

void CLiveMsgWnd::ShowHistoryBatch() {
  for (size_t i = 0; i < kHistoryBatch && !m_listShowing.empty(); ++i) {
    // The list holds the newest first, so taking from the back shows the oldest first: m3, m2, m1
    // comes out as m1, m2, m3.
    const std::unique_ptr<ImHistoryMsgItem> item = std::move(m_listShowing.back());
    m_listShowing.pop_back();
    AddHistoryMsg(*item);
  }
  // For 120 items the batches are 50, 50 and 20; the last one leaves the list empty and posts
  // nothing more.
  if (!m_listShowing.empty()) PostMessage(GetHWND(), WM_SHOW_HISTORY_BATCH);
}

void CLiveMsgWnd::AddHistoryMsg(const ImHistoryMsgItem& item) {
  std::string text;
  // A valid body without known elements passes with an empty text, which AddMsg then refuses.
  if (!JoinHistoryMsgBody(item.msgBody, text)) return;
  AddMsg(Utf8ToWide(item.nickName), Utf8ToWide(text));
}

void CLiveMsgWnd::AddMsg(const std::u16string& name, const std::u16string& text) {
  if (name.empty() || text.empty()) {
    WriteLog(kLogModule, kSource, __LINE__, 4, "CLiveMsgWnd::AddMsg, invalid parameters");
    return;
  }
  if (m_pMsgWndLayout == nullptr) {
    WriteLog(kLogModule, kSource, __LINE__, 4, "CLiveMsgWnd::AddMsg, m_pMsgWndLayout = nullptr");
    return;
  }
  RECT client;
  GetClientRect(GetHWND(), client);
  BubbleLayoutInput in;
  in.width = [this](std::u16string_view s) { return s.empty() ? 0 : m_pm.MeasureText(s, 0).cx; };
  // The name is shortened before it is measured, so the layout gets the width of the name that is
  // really shown.
  const std::u16string shownName = FitSenderName(ShownSenderName(name), MaxSenderNameWidth(client.Width()), in.width);
  const int nameW = m_pm.MeasureText(shownName, 0).cx;

  in.clientWidth = client.Width();
  in.nameWidth = nameW;
  in.chineseUi = ChineseUi();
  const CGlobalData* g = Singleton<CGlobalData>::GetInstance();
  in.findFace = [g](const std::u16string& code, EmojiInfo& out) { return g->FindEmojiByCode(code, out); };
  BubbleLayout layout = LayOutBubbleText(text, in);
  // The height is taken before the layout is moved into the bubble. The sum only grows here, so
  // removing bubbles would also have to lower it.
  m_nTotalHeight += layout.fixedHeight;
  m_pMsgWndLayout->Add(new CChatBubbleUI(GetHWND(), shownName, std::move(layout)));

  const int n = m_pMsgWndLayout->GetCount();
  // The 6 is counted for n - 2 gaps: five items with a total height of 300 need 318, which
  // overflows a client height of 310.
  if (m_nTotalHeight + 6 * (n - 2) > client.Height()) {
    m_pMsgWndLayout->SetAttribute(u"vscrollbar", u"true");
    RECT window;
    GetWindowRect(GetHWND(), window);
    if (!window.Contains(GetCursorPos())) SetTimer(kScrollTimer, kScrollTimerMs);
  }
}

bool CLiveMsgWnd::OwnsEdit(const CRichEditUI* edit) const {
  if (m_pMsgWndLayout == nullptr) return false;
  for (CControlUI* item : m_pMsgWndLayout->items()) {
    // Items of the column that are not bubbles give null here and are skipped.
    auto* bubble = dynamic_cast<CChatBubbleUI*>(item);
    if (bubble != nullptr && bubble->MadeEdit() == edit) return true;
  }
  return false;
}

void CLiveMsgWnd::ShowContextMenu(POINT pt) {
  bool selection = false;
  CMenuWnd* menu = CMenuWnd::OpenAt(*this, pt, selection);
  if (menu == nullptr) return;
  menu->EnableItem(u"copy", selection);
  menu->ShowWindow(true, true);
}

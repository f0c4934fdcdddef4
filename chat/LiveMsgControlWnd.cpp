/*
 * Runs the message bar by window messages: typing, pastes, picked faces, menu commands and send
 * answers all end up acting on the one rich edit. A text change rebuilds the edit's content
 * through RelayoutEdit, and m_bRelayingOut and m_bSkipTextChanged keep the bar's own insertions
 * from starting another rebuild. A send passes from SendMsg to the IM wrapper, whose answer
 * travels through the static callback and a posted message to FinishSend, where m_bSending and
 * m_nSendNumber decide whether it still counts. Without the edit that InitWindow looks up, typing,
 * pasting and sending do nothing.
 */
#include "chat/LiveMsgControlWnd.h"

#include "app/GlobalData.h"
#include "app/Log.h"
#include "app/MessageNumbers.h"
#include "app/TextUtil.h"
#include "app/PathUtil.h"
#include "chat/FaceCallback.h"
#include "chat/RichEditUtil.h"
#include "chat/ChatMessages.h"
#include "chat/EmojiWnd.h"
#include "chat/FaceCode.h"
#include "chat/LiveMsgWnd.h"
#include "chat/MenuWnd.h"
#include "chat/TIM.h"
#include "sdk/face/FaceControl.h"
#include "platform/toolkit/Clipboard.h"
#include "platform/toolkit/OptionUI.h"
#include "platform/toolkit/WindowFunctions.h"

using namespace platform;

namespace {

constexpr const char* kSource = "LiveMsgControlWnd";
constexpr COLORREF kTextColor = 0xFFFFFF;
constexpr int kTypedFaceSize = 24;
constexpr int kEmojiPanelWidth = 160;
// Used both as the panel's height and as its distance above the bar, so the panel's lower edge
// meets the bar's top.
constexpr int kEmojiPanelHeight = 32;
constexpr std::uint32_t kPopupStyle = 0x10CF0000;

static_assert(MessageNumbersDistinct({WM_FACE_SEL, WM_SEND_MSG_RESULT, WM_MENU_COPY, WM_MENU_CUT, WM_MENU_PASTE}),
              "two messages of the input bar share a number");

}  // namespace

void CLiveMsgControlWnd::InitWindow() {
  m_pSendEdit = FindControlAs<CRichEditUI>(u"send.richedit");
  if (m_pSendEdit != nullptr) {
    const long hr = InstallFaceCallback(m_pSendEdit, GetHWND());
    if (hr != 0) WriteLog(kLogModule, kSource, __LINE__, 2, "CLiveMsgControlWnd::InitWindow, error for hr = %d", static_cast<int>(hr));
  }
  m_pShowSendHorz = FindControlAs<CHorizontalLayoutUI>(u"show.send.msg.horz");
  m_pHideSendHorz = FindControlAs<CHorizontalLayoutUI>(u"hide.send.msg.horz");
  // A new class starts with nothing on its way.
  m_bSending = false;
}

LRESULT CLiveMsgControlWnd::OnDestroy(Message& msg, bool& handled) {
  // The class is over: an answer still to come belongs to it and changes nothing.
  m_bSending = false;
  // Makes the pending number stale. If send 3 is on its way, the counter becomes 4 and the next
  // send takes 5, so a late answer for 3 fails the test in FinishSend even when a new send is
  // pending.
  ++m_nSendNumber;
  return WindowImplBase::OnDestroy(msg, handled);
}

void CLiveMsgControlWnd::OnClick(TNotifyUI& msg) {
  const std::u16string name = msg.pSender != nullptr ? msg.pSender->GetName() : std::u16string();
  if (name == u"show.send.msg.btn") {
    if (m_pHideSendHorz) m_pHideSendHorz->SetVisible(false);
    if (m_pShowSendHorz) m_pShowSendHorz->SetVisible(true);
    if (m_pSendEdit) m_pSendEdit->SetFocus();
  } else if (name == u"hide.send.msg.btn") {
    if (m_pShowSendHorz) m_pShowSendHorz->SetVisible(false);
    if (m_pHideSendHorz) m_pHideSendHorz->SetVisible(true);
  } else if (name == u"emoji.btn") {
    EmojiWnd* panel = Singleton<EmojiWnd>::GetInstance();
    // The singleton object can exist without a window, so the window is tested and created only
    // when it is missing; later clicks reuse the hidden one.
    if (!IsWindow(panel->GetHWND())) {
      const HWND meeting = GetOwnerWindow(GetHWND());
      if (panel->Create(IsWindow(meeting) ? meeting : 0, u"", kPopupStyle) == 0) {
        WriteLog(kLogModule, kSource, __LINE__, 2, "CLiveMsgControlWnd::OnClick, error for create EmojiWnd failed: %d", -1);
        return;
      }
    }
    RECT bar;
    GetWindowRect(GetHWND(), bar);
    // The 80 is half the panel's width, which centres the panel on the button's left edge: with
    // the bar at 100 and the button at 300 within it, x is 320 and the panel spans 320 to 480.
    const int x = bar.left + msg.pSender->GetPos().left - 80;
    MoveWindow(panel->GetHWND(), x, bar.top - kEmojiPanelHeight, kEmojiPanelWidth, kEmojiPanelHeight, false);
    panel->ShowWindow(true, true);
  } else if (name == u"send.btn") {
    SendMsg();
  }
  WindowImplBase::OnClick(msg);
}

void CLiveMsgControlWnd::Notify(TNotifyUI& msg) {
  if (msg.sType == kNotifySelectChanged && msg.pSender != nullptr && msg.pSender->GetName() == u"show.live.msg.option") {
    auto* option = static_cast<COptionUI*>(msg.pSender);
    CLiveMsgWnd* pane = Singleton<CLiveMsgWnd>::Peek();
    const HWND paneWnd = pane != nullptr ? pane->GetHWND() : 0;
    CGlobalData* g = Singleton<CGlobalData>::GetInstance();
    if (option->IsSelected()) {
      if (IsWindow(paneWnd)) platform::ShowWindow(paneWnd, SW_HIDE);
      g->m_bShowMsgBar = false;
      // Must be read before the rows are hidden below, or it would record false each time.
      // Unselecting the option uses it to bring back the row that was showing.
      m_bShowSendHorzSaved = m_pShowSendHorz != nullptr && m_pShowSendHorz->IsVisible();
      if (m_pShowSendHorz) m_pShowSendHorz->SetVisible(false);
      if (m_pHideSendHorz) m_pHideSendHorz->SetVisible(false);
    } else {
      if (IsWindow(paneWnd)) platform::ShowWindow(paneWnd, SW_SHOWNOACTIVATE);
      g->m_bShowMsgBar = true;
      if (m_pShowSendHorz) m_pShowSendHorz->SetVisible(m_bShowSendHorzSaved);
      if (m_pHideSendHorz) m_pHideSendHorz->SetVisible(!m_bShowSendHorzSaved);
    }
  } else if (msg.sType == kNotifyTextChanged && msg.pSender == m_pSendEdit && m_pSendEdit != nullptr) {
    if (m_bRelayingOut) return;  // our own insertion
    // A one-shot flag: a paste sets it, and the first change seen while m_bRelayingOut is down
    // spends it without a re-layout.
    if (m_bSkipTextChanged) {
      m_bSkipTextChanged = false;
      return;
    }
    RelayoutEdit();
    return;
  } else if (msg.sType == kNotifyReturn && msg.pSender == m_pSendEdit && m_pSendEdit != nullptr) {
    SendMsg();
  }
  WindowImplBase::Notify(msg);
}

void CLiveMsgControlWnd::RelayoutEdit() {
  if (m_bRelayingOut || m_pSendEdit == nullptr) return;
  ITextServices* ts = m_pSendEdit->GetTextServices();
  ITextHost* host = m_pSendEdit->GetTextHost();
  if (ts == nullptr) return;
  m_bRelayingOut = true;
  // The copy is taken before the edit is emptied, since everything below is rebuilt from it.
  std::u16string text = RichEdit_GetText(ts);
  m_pSendEdit->SetText(u"", false);
  if (!text.empty()) {
    // Each line break becomes one space, so the message is a single line and its length stays the
    // same.
    for (char16_t& c : text)
      if (c == u'\r' || c == u'\n') c = u' ';
    const CGlobalData* g = Singleton<CGlobalData>::GetInstance();
    // The end of what has been put back so far. For "hi[ok]yo" the match is at 2 with length 4:
    // "hi" goes in first, then the code "[ok]" or its face, done becomes 6, and "yo" follows after
    // the loop.
    size_t done = 0;
    for (const FaceCodeMatch& m : FindFaceCodes(text)) {
      if (m.pos > done) RichEdit_InsertTaggedText(ts, host, text.substr(done, m.pos - done), kTextColor);
      const std::u16string code = text.substr(m.pos, m.len);
      EmojiInfo face;
      // A face that cannot be drawn (its picture missing) stays as its code: nothing typed is lost.
      if (!g->FindEmojiByCode(code, face) ||
          !RichEdit_InsertFace(ts, host, GetEmojiDir() + face.file, face.faceId, face.imageIndex, kTypedFaceSize)) {
        RichEdit_InsertText(ts, code, kTextColor, 0);
      }
      done = m.pos + m.len;
    }
    if (done < text.size()) RichEdit_InsertTaggedText(ts, host, text.substr(done), kTextColor);
  }
  m_bRelayingOut = false;
}

LRESULT CLiveMsgControlWnd::HandleMessage(Message& msg) {
  if (msg.id == WM_NOTIFY && m_pSendEdit != nullptr && msg.lParam != 0) {
    const auto* paste = reinterpret_cast<const face::FacePasteNotify*>(msg.lParam);
    // The sender is identified by the address of its text services, so a paste notification from
    // another edit is passed on without inserting anything here.
    if (paste->hdr.code == face::kFacePasteCode &&
        paste->hdr.idFrom == reinterpret_cast<std::uintptr_t>(m_pSendEdit->GetTextServices()) && paste->text != nullptr) {
      m_bSkipTextChanged = true;
      InsertTaggedText(m_pSendEdit, paste->text);
    }
  } else if (msg.id == WM_RBUTTONDOWN) {
    // The base handles the press first and its result is kept, so the menu opens on the state that
    // press leaves behind.
    const LRESULT r = WindowImplBase::HandleMessage(msg);
    ShowContextMenu(POINT{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)});
    return r;
  }
  return WindowImplBase::HandleMessage(msg);
}

LRESULT CLiveMsgControlWnd::HandleCustomMessage(Message& msg, bool& handled) {
  // Only the menu commands carry an edit in wParam. For the other messages it holds a number, so
  // this pointer must not be used before it has been compared with m_pSendEdit.
  auto* edit = reinterpret_cast<CRichEditUI*>(msg.wParam);
  switch (msg.id) {
    case WM_FACE_SEL: {
      handled = true;
      const int faceId = static_cast<int>(msg.wParam);
      WriteLog(kLogModule, kSource, __LINE__, 4, "CLiveMsgControlWnd::HandleCustomMessage, WM_FACE_SEL faceid = %d", faceId);
      EmojiInfo face;
      // An id the emoji table does not know, or a bar without its edit, ends here with the message
      // handled and nothing inserted.
      if (!Singleton<CGlobalData>::GetInstance()->FindEmojiByFaceId(faceId, face) || m_pSendEdit == nullptr) return 0;
      ITextServices* ts = m_pSendEdit->GetTextServices();
      ITextHost* host = m_pSendEdit->GetTextHost();
      WriteLog(kLogModule, kSource, __LINE__, 4,
               "CLiveMsgControlWnd::HandleCustomMessage, WM_FACE_SEL pTextServices = %p, pTextHost = %p",
               static_cast<void*>(ts), static_cast<void*>(host));
      if (ts == nullptr || host == nullptr) return 0;
      const bool inserted = RichEdit_InsertFace(ts, host, GetEmojiDir() + face.file, face.faceId, face.imageIndex, kTypedFaceSize);
      if (!inserted) RichEdit_InsertText(ts, face.code, kTextColor, 0);  // its picture missing: the code
      WriteLog(kLogModule, kSource, __LINE__, 4, "CLiveMsgControlWnd::HandleCustomMessage, WM_FACE_SEL faceid = %d, bRet = %d",
               faceId, inserted ? 1 : 0);
      m_pSendEdit->SetFocus();
      return 0;
    }
    case WM_SEND_MSG_RESULT:
      handled = true;
      // Undoes the casts of SendMsgCallback. Going through intptr_t keeps the sign, so an error
      // code of -1 arrives as -1.
      FinishSend(static_cast<int>(static_cast<intptr_t>(msg.wParam)), static_cast<unsigned>(msg.lParam));
      return 0;
    case WM_MENU_COPY:
      handled = true;
      // The address is compared and not followed, so one that no longer names the current edit is
      // simply ignored. Cut and paste keep the same rule.
      if (edit != nullptr && edit == m_pSendEdit) edit->Copy();
      return 0;
    case WM_MENU_CUT:
      handled = true;
      if (edit != nullptr && edit == m_pSendEdit) edit->Cut();
      return 0;
    case WM_MENU_PASTE:
      handled = true;
      if (edit != nullptr && edit == m_pSendEdit) edit->Paste();  // as EM_PASTESPECIAL: through the face callback
      return 0;
    default:
      return WindowImplBase::HandleCustomMessage(msg, handled);
  }
}

void CLiveMsgControlWnd::SendMsg() {
  if (m_pSendEdit == nullptr) return;
  ITextServices* ts = m_pSendEdit->GetTextServices();
  if (ts == nullptr) return;
  const std::u16string text = RichEdit_GetText(ts);
  // With a send pending this returns before m_strLastMsg is touched; FinishSend still needs the
  // text that was really sent.
  if (text.empty() || m_bSending) return;
  m_strLastMsg = text;
  m_bSending = true;
  // The text, the flag and the number are all set before the hand-over, so an answer finds them
  // ready however early it comes.
  const unsigned number = ++m_nSendNumber;
  // The number itself travels in the pointer. Nothing is allocated for it, so there is nothing to
  // free, and it must never be dereferenced.
  const void* userData = reinterpret_cast<const void*>(static_cast<uintptr_t>(number));
  const int result = m_send ? m_send(text, &CLiveMsgControlWnd::SendMsgCallback, userData)
                            : Singleton<CTim>::GetInstance()->SendNewMsg(text, &CLiveMsgControlWnd::SendMsgCallback, userData);
  if (result != 0) m_bSending = false;  // refused at once: the text stays for another try
}

void CLiveMsgControlWnd::SendMsgCallback(int32_t code, const char* desc, const char*, const void* userData) {
  if (code != 0) {
    WriteLog(kLogModule, kSource, __LINE__, 2, "CLiveMsgControlWnd::SendMsgCallback, %d:%s", code,
             desc != nullptr ? desc : "");
  }
  // The callback touches no member, because it runs on another thread. It looks the window up by
  // class and posts, which leaves all changes of state to the window's own thread.
  PostMessage(FindWindowByClass(kLiveMsgControlWndClass), WM_SEND_MSG_RESULT, static_cast<WPARAM>(static_cast<intptr_t>(code)),
              static_cast<LPARAM>(reinterpret_cast<uintptr_t>(userData)));
}

void CLiveMsgControlWnd::FinishSend(int code, unsigned sendNumber) {
  // An answer counts once: the first one clears m_bSending, so a repeat with the same number is
  // dropped, as is one whose number has been overtaken.
  if (!m_bSending || sendNumber != m_nSendNumber) return;
  m_bSending = false;
  if (code != 0) return;  // the text stays in the edit, to be sent again
  // What was typed while the send was on its way stays.
  if (m_pSendEdit != nullptr && m_pSendEdit->GetTextServices() != nullptr &&
      RichEdit_GetText(m_pSendEdit->GetTextServices()) == m_strLastMsg)
    m_pSendEdit->SetText(u"", false);
  // The bubble gets m_strLastMsg and not the edit's content, which may have changed since the
  // send. Without an open history pane no bubble is added, and the send still counts as finished.
  if (CLiveMsgWnd* pane = Singleton<CLiveMsgWnd>::Peek(); pane != nullptr && IsWindow(pane->GetHWND()))
    pane->AddMsg(Singleton<CGlobalData>::GetInstance()->m_strNickName, m_strLastMsg);
}

void CLiveMsgControlWnd::InsertTaggedText(CRichEditUI* edit, const std::u16string& text) {
  if (edit == nullptr || text.empty() || edit->GetTextServices() == nullptr) return;
  // The paste's own changes start no re-layout (that would turn its faces to the typed size).
  const bool wasRelayingOut = m_bRelayingOut;
  m_bRelayingOut = true;
  RichEdit_InsertTaggedText(edit->GetTextServices(), edit->GetTextHost(), text, kTextColor);
  // Restored, not cleared: a call made while a re-layout is running must leave the flag up until
  // that re-layout ends.
  m_bRelayingOut = wasRelayingOut;
}

void CLiveMsgControlWnd::ShowContextMenu(POINT pt) {
  bool selection = false;
  // The point is in client coordinates, as the mouse message gives it. OpenAt returns null when no
  // rich edit lies there or the window cannot be made, and then nothing is shown.
  CMenuWnd* menu = CMenuWnd::OpenAt(*this, pt, selection);
  if (menu == nullptr) return;
  // Copy and cut need a selection and paste needs text on the clipboard. The items are set before
  // the menu is shown, so it appears in its final state.
  menu->EnableItem(u"copy", selection);
  menu->EnableItem(u"cut", selection);
  menu->EnableItem(u"paste", ClipboardHasText());
  menu->ShowWindow(true, true);
}

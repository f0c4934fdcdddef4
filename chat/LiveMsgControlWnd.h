// The chat input bar laid over the meeting window: a rich edit for the message, the send
// button, the emoji button that opens the face picker, the option that hides or shows the chat
// history, and the two rows that fold the input away or bring it back. Typed face codes turn
// into faces as soon as they are complete, pasted text is read as tagged text, and a right
// click offers copy, cut and paste.
//
// A send hands the text to the IM wrapper; its answer comes back on the SDK's thread and is
// posted here. Until then a further send does nothing. Text typed meanwhile stays: on success
// the edit is emptied only when it still holds what was sent.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "app/Singleton.h"
#include "app/WindowClasses.h"
#include "platform/toolkit/HorizontalLayoutUI.h"
#include "platform/toolkit/RichEditUI.h"
#include "platform/toolkit/WindowImplBase.h"
#include "sdk/im/TimSdk.h"

class CLiveMsgControlWnd : public platform::WindowImplBase, public Singleton<CLiveMsgControlWnd> {
 public:
  CLiveMsgControlWnd() = default;
  ~CLiveMsgControlWnd() override = default;

  std::u16string GetWindowClassName() const override { return std::u16string(kLiveMsgControlWndClass); }
  platform::LRESULT HandleMessage(platform::Message& msg) override;
  void InitWindow() override;
  void OnClick(platform::TNotifyUI& msg) override;
  std::u16string GetSkinFile() override { return u"live_msg_show_or_hide_wnd.xml"; }
  platform::LRESULT HandleCustomMessage(platform::Message& msg, bool& handled) override;
  platform::LRESULT OnDestroy(platform::Message& msg, bool& handled) override;
  void Notify(platform::TNotifyUI& msg) override;

  // Sends the edit's content to the class group (nothing while a send is pending).
  void SendMsg();
  // The IM SDK's answer to a send, on its thread: logs a failure and posts the code here.
  static void SendMsgCallback(int32_t code, const char* desc, const char* json, const void* userData);
  void InsertTaggedText(platform::CRichEditUI* edit, const std::u16string& text);
  void ShowContextMenu(platform::POINT pt);

  bool IsSending() const { return m_bSending; }
  platform::CRichEditUI* SendEdit() const { return m_pSendEdit; }
  // Test seam: what a send is handed to in place of the IM wrapper (same contract as
  // CTim::SendNewMsg). Empty: the IM wrapper.
  using SendFunction = std::function<int(const std::u16string& text, TIMCommCallback cb, const void* userData)>;
  void SetSendForTesting(SendFunction send) { m_send = std::move(send); }

 private:
  void RelayoutEdit();
  void FinishSend(int code, unsigned sendNumber);

  platform::CRichEditUI* m_pSendEdit = nullptr;
  platform::CHorizontalLayoutUI* m_pShowSendHorz = nullptr;
  platform::CHorizontalLayoutUI* m_pHideSendHorz = nullptr;
  bool m_bSending = false;
  std::u16string m_strLastMsg;
  bool m_bShowSendHorzSaved = false;
  bool m_bSkipTextChanged = false;
  bool m_bRelayingOut = false;
  // Each send has a number; an answer for an earlier one (a class ago) changes nothing.
  unsigned m_nSendNumber = 0;
  SendFunction m_send;
};

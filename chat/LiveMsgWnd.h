// The chat history pane laid over the meeting window: a column of bubbles, each the sender's
// name in green and the message in white with faces as pictures. First the class's history
// (fetched page by page when the class is entered, shown oldest first), then every message
// received and every message the user sends.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/Singleton.h"
#include "app/WindowClasses.h"
#include "chat/TIM.h"
#include "net/HttpRequst.h"
#include "platform/toolkit/RichEditUI.h"
#include "platform/toolkit/VerticalLayoutUI.h"
#include "platform/toolkit/WindowImplBase.h"

// Posted by the meeting driver when the class is entered: load the chat history (wParam 0).
inline constexpr unsigned WM_LOAD_IM_HISTORY = platform::WM_USER + 1;

class CLiveMsgWnd : public platform::WindowImplBase, public Singleton<CLiveMsgWnd> {
 public:
  CLiveMsgWnd() = default;
  ~CLiveMsgWnd() override;

  std::u16string GetWindowClassName() const override { return std::u16string(kLiveMsgWndClass); }
  platform::LRESULT HandleMessage(platform::Message& msg) override;
  void InitWindow() override;
  std::u16string GetSkinFile() override { return u"live_msg_wnd.xml"; }
  platform::LRESULT OnMouseWheel(platform::Message& msg, bool& handled) override;
  platform::LRESULT HandleCustomMessage(platform::Message& msg, bool& handled) override;

  // Appends one bubble and scrolls to it when the column overflows (unless the mouse is over
  // the pane, where the user may be reading). The text is shown as it is: faces by their
  // codes, nothing else interpreted.
  void AddMsg(const std::u16string& name, const std::u16string& text);
  // One history item as one bubble (nothing for a body that is no element array).
  void AddHistoryMsg(const ImHistoryMsgItem& item);
  void ShowContextMenu(platform::POINT pt);

  platform::CVerticalLayoutUI* MsgLayout() const { return m_pMsgWndLayout; }
  int TotalHeight() const { return m_nTotalHeight; }
  // How many history loads were started (each WM_LOAD_IM_HISTORY).
  int HistoryRequestsForTesting() const { return m_nHistoryLoads; }

 private:
  void StartHistoryLoad();
  void TakeHistoryPage(std::unique_ptr<ImHistoryMsgResult> page);
  void ShowHistoryBatch();
  bool OwnsEdit(const platform::CRichEditUI* edit) const;

  platform::CVerticalLayoutUI* m_pMsgWndLayout = nullptr;
  std::vector<std::unique_ptr<ImHistoryMsgItem>> m_listHistory;
  // A complete load being shown, oldest last (taken from the back), a batch per turn of the
  // loop so that the pane stays responsive and the toolkit's work per bubble stays flat.
  std::vector<std::unique_ptr<ImHistoryMsgItem>> m_listShowing;
  int m_nTotalHeight = 0;
  int m_nHistoryLoads = 0;
};

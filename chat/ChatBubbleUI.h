// One message of the history pane: a rounded dark box holding a read-only rich edit with the
// sender's name in green, two blanks, and the message laid out in lines (BubbleLayout). Its size
// is fixed when it is made; its edit is made and filled when the bubble is first laid out, that
// is when it first comes into view, so a history of thousands of messages holds editors only for
// those the user has seen.
#pragma once

#include <string>

#include "chat/BubbleLayout.h"
#include "platform/toolkit/RichEditUI.h"
#include "platform/toolkit/VerticalLayoutUI.h"

class CChatBubbleUI : public platform::CVerticalLayoutUI {
 public:
  // `host`: the pane's window, the host of the edit's face callback.
  CChatBubbleUI(platform::HWND host, std::u16string shownName, BubbleLayout layout);

  // The bubble's edit, made and filled now if it was not yet.
  platform::CRichEditUI* Edit();
  // The edit if it was made, else null.
  platform::CRichEditUI* MadeEdit() const { return m_pEdit; }

  void SetPos(platform::RECT rc) override;

 private:
  platform::HWND m_hHost;
  std::u16string m_strName;
  BubbleLayout m_layout;
  platform::CRichEditUI* m_pEdit = nullptr;
};

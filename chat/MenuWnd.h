// The copy menu that the history pane and the input bar open at a right click on a rich edit:
// items "copy", "cut" and "paste", disabled until the owner enables those that apply. A click
// posts the item's message (WM_MENU_COPY/CUT/PASTE with the edit) to the owner and closes the
// menu; a click elsewhere or the loss of the focus closes it without a message. One object per
// menu: it deletes itself when its window is gone.
#pragma once

#include <string>

#include "platform/toolkit/RichEditUI.h"
#include "platform/toolkit/WindowImplBase.h"

class CMenuWnd : public platform::WindowImplBase {
 public:
  CMenuWnd(platform::HWND owner, platform::CRichEditUI* edit);
  ~CMenuWnd() override = default;

  std::u16string GetWindowClassName() const override { return u"CMenuWnd"; }
  std::u16string GetSkinFile() override { return m_strSkinFile; }
  platform::LRESULT HandleMessage(platform::Message& msg) override;
  void OnFinalMessage(platform::HWND window) override;
  platform::LRESULT OnKillFocus(platform::Message& msg, bool& handled) override;
  void Notify(platform::TNotifyUI& msg) override;

  // Creates the menu window over the owner's window with its top left corner at `pt` (the
  // owner's client coordinates). Nothing without a paint manager. The caller then enables items
  // and shows and activates the window.
  void ShowMenu(platform::CPaintManagerUI* ownerPm, platform::POINT pt);
  platform::CRichEditUI* Edit() const { return m_pRichEdit; }
  void EnableItem(std::u16string_view name, bool enabled);

  // A right click at `pt` (client coordinates of `owner`): over a rich edit, a new menu for it
  // at that point, not yet shown, and whether the edit has a selection. Otherwise null.
  static CMenuWnd* OpenAt(platform::WindowImplBase& owner, platform::POINT pt, bool& hasSelection);

 private:
  platform::CPaintManagerUI* m_pOwnerPm = nullptr;
  std::u16string m_strSkinFile = u"msg_menu.xml";
  platform::CRichEditUI* m_pRichEdit;
  platform::HWND m_hOwner;
};

/*
 * Opens a popup menu over a rich edit and reports the chosen command to the owner window as a
 * posted message carrying the edit's address. OpenAt finds the edit, creates the window and reads
 * the selection; its caller then sets the items and shows the menu. Once its window exists, the
 * menu deletes itself when that window goes.
 */
#include "chat/MenuWnd.h"

#include "chat/ChatMessages.h"
#include "platform/toolkit/Popup.h"
#include "platform/toolkit/WindowFunctions.h"

using namespace platform;

CMenuWnd::CMenuWnd(HWND owner, CRichEditUI* edit) : m_pRichEdit(edit), m_hOwner(owner) {}

void CMenuWnd::ShowMenu(CPaintManagerUI* ownerPm, POINT pt) {
  if (ownerPm == nullptr) return;
  m_pOwnerPm = ownerPm;
  // A failed creation leaves the window handle at 0, which is how OpenAt learns of it.
  if (Create(ownerPm->GetPaintWindow(), u"MenuWnd", 0x10CF0000, WS_EX_WINDOWEDGE) == 0) return;
  SetClosesOnOutsidePress(GetHWND());
  // The point comes in the owner's client coordinates, while the popup is placed on the screen.
  ClientToScreen(ownerPm->GetPaintWindow(), pt);
  RECT rc;
  GetWindowRect(GetHWND(), rc);
  MoveWindow(GetHWND(), pt.x, pt.y, rc.Width(), rc.Height(), false);
}

void CMenuWnd::EnableItem(std::u16string_view name, bool enabled) {
  if (CControlUI* item = FindControl(name)) item->SetEnabled(enabled);
}

void CMenuWnd::Notify(TNotifyUI& msg) {
  if (msg.sType == kNotifyClick && msg.pSender != nullptr) {
    const std::u16string& name = msg.pSender->GetName();
    const WPARAM edit = reinterpret_cast<WPARAM>(m_pRichEdit);
    if (name == u"copy") PostMessage(m_hOwner, WM_MENU_COPY, edit);
    else if (name == u"cut") PostMessage(m_hOwner, WM_MENU_CUT, edit);
    else if (name == u"paste") PostMessage(m_hOwner, WM_MENU_PASTE, edit);
    // Any click closes the menu, even on a control with another name, which posts nothing.
    Close();
  }
  WindowImplBase::Notify(msg);
}

LRESULT CMenuWnd::HandleMessage(Message& msg) { return WindowImplBase::HandleMessage(msg); }

LRESULT CMenuWnd::OnKillFocus(Message&, bool& handled) {
  Close();
  handled = false;  // the base and the paint manager see it too
  return 0;
}

void CMenuWnd::OnFinalMessage(HWND) { delete this; }

namespace {

// The control under the point must have the class name "RichEdit" (in any case).
CRichEditUI* RichEditAt(CPaintManagerUI& pm, POINT pt) {
  CControlUI* hit = pm.FindControlAt(pt);
  if (hit == nullptr) return nullptr;
  const std::u16string name = hit->GetClass();
  constexpr std::u16string_view kRichEdit = u"richedit";
  if (name.size() != kRichEdit.size()) return nullptr;
  for (size_t i = 0; i < name.size(); ++i) {
    const char16_t c = name[i] >= u'A' && name[i] <= u'Z' ? static_cast<char16_t>(name[i] - u'A' + u'a') : name[i];
    if (c != kRichEdit[i]) return nullptr;
  }
  return dynamic_cast<CRichEditUI*>(hit);
}

}  // namespace

CMenuWnd* CMenuWnd::OpenAt(WindowImplBase& owner, POINT pt, bool& hasSelection) {
  hasSelection = false;
  CRichEditUI* edit = RichEditAt(owner.GetPaintManager(), pt);
  if (edit == nullptr) return nullptr;
  auto* menu = new CMenuWnd(owner.GetHWND(), edit);
  menu->ShowMenu(&owner.GetPaintManager(), pt);
  if (menu->GetHWND() == 0) {
    // Without a window OnFinalMessage never runs, so the object is deleted by hand; with one, this
    // would delete it twice.
    delete menu;
    return nullptr;
  }
  int start = 0, end = 0;
  edit->GetSel(start, end);
  // A bare caret has equal ends, such as 4 and 4, and counts as no selection.
  hasSelection = start != end;
  return menu;
}

/*
 * Turns the driver's calls into actions on the lobby's windows. The methods look their window up
 * afresh on each call and keep no pointer between calls; when it is missing they do nothing or
 * answer 0 or false, so the driver need not know which windows are open.
 */
#include "lobby/MeetingLobbyLink.h"

#include "lobby/GuestJoinWnd.h"
#include "lobby/MeetingListWnd.h"
#include "lobby/StartWnd.h"
#include "platform/toolkit/OptionUI.h"
#include "platform/toolkit/WindowFunctions.h"

using namespace platform;

namespace {

// The class list when its window exists.
CMeetingListWnd* ClassList() {
  // Peek does not create the list. The handle is tested as well, since the object can exist
  // without a window.
  CMeetingListWnd* list = Singleton<CMeetingListWnd>::Peek();
  return list != nullptr && IsWindow(list->GetHWND()) ? list : nullptr;
}

GuestJoinWnd* Guest() {
  GuestJoinWnd* guest = Singleton<GuestJoinWnd>::Peek();
  return guest != nullptr && IsWindow(guest->GetHWND()) ? guest : nullptr;
}

void ShowOnTop(CMeetingListWnd* list) {
  list->ShowWindow(true, true);
  BringWindowToTop(list->GetHWND());
}

}  // namespace

HWND CMeetingLobbyLink::LoginWindow() {
  CStartWnd* start = Singleton<CStartWnd>::Peek();
  return start != nullptr ? start->GetHWND() : 0;
}

HWND CMeetingLobbyLink::ClassListWindow() {
  CMeetingListWnd* list = ClassList();
  return list != nullptr ? list->GetHWND() : 0;
}

void CMeetingLobbyLink::HideLoadingOverlays() {
  if (CMeetingListWnd* list = ClassList()) {
    list->m_joinLoadingWnd.Hide();
    list->m_backLoadingWnd.Hide();
  }
}

void CMeetingLobbyLink::ShowBackLoading() {
  if (CMeetingListWnd* list = ClassList()) {
    list->m_joinLoadingWnd.Hide();
    // The list may have been moved since the overlay was last placed, so it is laid out before it
    // appears.
    list->MoveLoadingWnds();
    list->m_backLoadingWnd.ShowWindow(true, true);
  }
}

void CMeetingLobbyLink::ReloadAndShowClassList() {
  // Requested even when there is no list window to show.
  RequestMeetingList();
  if (CMeetingListWnd* list = ClassList()) {
    list->CenterWindow();
    ShowOnTop(list);
  }
}

void CMeetingLobbyLink::ShowClassList() {
  if (CMeetingListWnd* list = ClassList()) ShowOnTop(list);
}

void CMeetingLobbyLink::HideClassList() {
  if (CMeetingListWnd* list = ClassList()) {
    list->Hide();
    list->m_joinLoadingWnd.Hide();
    list->m_backLoadingWnd.Hide();
  }
}

bool CMeetingLobbyLink::GuestWindowExists() { return Guest() != nullptr; }

void CMeetingLobbyLink::EnableGuestJoin(bool enable) {
  if (GuestJoinWnd* guest = Guest()) guest->EnableJoinButton(enable);
}

void CMeetingLobbyLink::HideGuestWindow() {
  if (GuestJoinWnd* guest = Guest()) guest->Hide();
}

bool CMeetingLobbyLink::GuestChoseCamera() {
  GuestJoinWnd* guest = Guest();
  // No guest window, no option control or a control of another type all end as null and count as
  // camera not chosen.
  auto* option = guest != nullptr ? dynamic_cast<COptionUI*>(guest->m_pCameraOption) : nullptr;
  return option != nullptr && option->IsSelected();
}

// The lobby's side of the meeting driver's link (IMeetingLobby): the login window, the class
// list with its loading overlays and the guest join window, as the driver needs them.
#pragma once

#include "meeting/MeetingLobby.h"

class CMeetingLobbyLink : public IMeetingLobby {
 public:
  platform::HWND LoginWindow() override;
  platform::HWND ClassListWindow() override;
  void HideLoadingOverlays() override;
  void ShowBackLoading() override;
  void ReloadAndShowClassList() override;
  void ShowClassList() override;
  void HideClassList() override;
  bool GuestWindowExists() override;
  void EnableGuestJoin(bool enable) override;
  void HideGuestWindow() override;
  bool GuestChoseCamera() override;
};

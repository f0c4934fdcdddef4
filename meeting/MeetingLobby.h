// What the meeting driver needs of the windows around a class: the login window (owner of the
// driver's boxes, holder of the layout timer, value of the meeting mark), the class list with its
// two loading overlays, and the guest join window. The lobby sits above the driver, so it hands
// the driver this link when it creates it (lobby/MeetingLobbyLink); without one, each call does
// nothing and the handles are 0.
#pragma once

#include "platform/toolkit/WindowMessage.h"

class IMeetingLobby {
 public:
  virtual ~IMeetingLobby() = default;

  virtual platform::HWND LoginWindow() = 0;
  virtual platform::HWND ClassListWindow() = 0;  // 0 when there is none

  // The class list's join and back-loading overlays.
  virtual void HideLoadingOverlays() = 0;
  // Hides the join overlay and shows and activates the back-loading one.
  virtual void ShowBackLoading() = 0;
  // Page 1 of the class list again, the list centred, shown, activated and on top.
  virtual void ReloadAndShowClassList() = 0;
  // Shows, activates and raises the class list (its cards stay).
  virtual void ShowClassList() = 0;
  // Hides the class list and its two overlays.
  virtual void HideClassList() = 0;

  // The guest join window: whether it is a window, its join button, hiding it, its camera choice.
  virtual bool GuestWindowExists() = 0;
  virtual void EnableGuestJoin(bool enable) = 0;
  virtual void HideGuestWindow() = 0;
  virtual bool GuestChoseCamera() = 0;
};

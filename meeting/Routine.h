// The meeting-SDK driver: the one object through which the program drives the meeting SDK. It
// initialises and authenticates the SDK once per run, applies its default settings, logs a
// class's meeting account in and joins the class as its host, or joins a class as a guest,
// receives the SDK's events, and cleans the SDK up at the end of the run. The meeting's status
// events (entering and leaving a class, with the overlays) are in RoutineMeeting.cpp.
// UI thread only: the SDK calls its events there.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/Singleton.h"
#include "meeting/MeetingLobby.h"
#include "meeting/RoutineRules.h"
#include "platform/toolkit/WindowMessage.h"
#include "sdk/meeting/ZhumuSDK.h"

// Posted by the driver to the class list when a class entered with its meeting account has
// ended: the class list logs the account out (wParam 0).
inline constexpr unsigned WM_SDK_LOGOUT = platform::WM_USER + 4;

class CRoutine final : public ZhumuSDK::IAuthServiceEvent,
                       public ZhumuSDK::IMeetingServiceEvent,
                       public ZhumuSDK::IMeetingRecordingCtrlEvent,
                       public Singleton<CRoutine> {
 public:
  CRoutine() = default;
  ~CRoutine();
  CRoutine(const CRoutine&) = delete;
  CRoutine& operator=(const CRoutine&) = delete;

  // The windows around a class; the lobby hands them over when it creates the driver.
  void SetLobby(std::unique_ptr<IMeetingLobby> lobby);
  IMeetingLobby* Lobby() const { return m_lobby.get(); }

  // Initialises the SDK and asks for its authentication; true when the request was accepted
  // (the outcome comes as onAuthResult). Each failure shows its box over the login window.
  bool InitSDK();
  // Removes the window hook and releases the SDK's services and the SDK.
  void CleanupSDK();
  // The SDK settings of every authentication, and on the first run the first-run defaults.
  void ApplyDefaultSettings();
  // The class's meeting account; without authentication the login waits for it (false).
  bool Login(const std::u16string& user, const std::u16string& password);
  // A guest's join; without authentication the join waits for it (false).
  bool JoinMeeting(uint64_t meetingNumber, const std::u16string& displayName);
  // The meeting account's join of m_nJoinMeetingNumber.
  bool Join2NormalUser();
  // Whether the SDK's dual-screen mode is on.
  bool IsDualScreenEnabled();

  // Events of the SDK.
  void onAuthResult(int result) override;
  void onLoginResult(int status, int ignored) override;
  void onLogout() override;
  void onMeetingStatusChanged(int status, int result) override;
  void onRecordingFlagChanged(int value) override;

  ZhumuSDK::IAuthService* m_pAuthService = nullptr;
  ZhumuSDK::IMeetingService* m_pMeetingService = nullptr;
  ZhumuSDK::ISettingService* m_pSettingService = nullptr;
  bool m_bPendingLogin = false;
  std::u16string m_strLoginUser;
  std::u16string m_strLoginPassword;
  bool m_bPendingJoin = false;
  uint64_t m_nJoinMeetingNumber = 0;
  std::u16string m_strJoinDisplayName;
  int32_t m_nRecordingFlag = 1;

  // How the process ends after a refused authentication (tests replace it).
  static void (*s_endProcess)(int code);

 private:
  // Creates the meeting service and registers this object's two meeting event interfaces; 0, or
  // the SDK's code (-1 for a null service).
  int MakeMeetingServiceReady();
  // The box "提示" over the login window or the class list.
  void ShowBoxOverLogin(const std::u16string& text);
  void ShowBoxOverClassList(const std::u16string& text, const std::u16string& caption = u"提示");
  void HideLoadingOverlays();
  void OnMeetingEntered();
  void OnMeetingEnded();
  // A host's join that failed after the login: the overlays hidden, the account logged out.
  void OnHostJoinFailed();

  std::unique_ptr<IMeetingLobby> m_lobby;
};

// The window hook installed once the SDK has authenticated (0 when none).
extern int g_hMeetingHook;

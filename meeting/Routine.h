// STAND-IN for the meeting-SDK driver, until the driver and the meeting SDK it drives are built.
//
// It offers what the lobby's windows call (InitSDK, Login, JoinMeeting, m_nJoinMeetingNumber and
// the two service pointers) and behaves as the real driver does before the SDK has authenticated:
// no auth or setting service exists, a login or guest join is stored as pending and answered with
// false, and the authentication it asks for never arrives. Every call is recorded, so that tests
// can see how far a road into a class went.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/Singleton.h"
#include "platform/toolkit/WindowMessage.h"

// Posted by the driver to the class list when a class entered with its meeting account has
// ended: the class list logs the account out (wParam 0).
inline constexpr unsigned WM_SDK_LOGOUT = platform::WM_USER + 4;

namespace ZhumuSDK {

// The meeting SDK's services as far as the lobby uses them.
class IAuthService {
 public:
  virtual ~IAuthService() = default;
  virtual int Logout() = 0;  // logs the meeting account out; the outcome comes as onLogout
};

// One group of the SDK's settings; each call sets one flag.
class ISettings {
 public:
  virtual ~ISettings() = default;
  virtual int SetFlag(int slot, bool value) = 0;
};

class ISettingService {
 public:
  virtual ~ISettingService() = default;
  virtual ISettings* GetSettings(int object) = 0;  // null when the SDK has no such object
};

}  // namespace ZhumuSDK

class CRoutine : public Singleton<CRoutine> {
 public:
  // One call made on the driver, as recorded.
  struct Call {
    enum Kind { kInitSDK, kLogin, kJoinMeeting } kind;
    std::u16string user;         // Login
    std::u16string password;     // Login
    uint64_t meetingNumber = 0;  // Login: m_nJoinMeetingNumber at the call; JoinMeeting: its number
    std::u16string displayName;  // JoinMeeting
  };

  CRoutine() = default;
  ~CRoutine() = default;

  // Asks for the SDK's authentication; true when the request was accepted (always, here: the
  // answer is simply never given).
  bool InitSDK();
  // The meeting account's login. Without an auth service the login waits for the authentication
  // (stored, m_bPendingLogin) and the result is false.
  bool Login(const std::u16string& user, const std::u16string& password);
  // A guest's join. Without an auth service the join waits for the authentication (stored,
  // m_bPendingJoin) and the result is false.
  bool JoinMeeting(uint64_t meetingNumber, const std::u16string& displayName);

  ZhumuSDK::IAuthService* m_pAuthService = nullptr;
  ZhumuSDK::ISettingService* m_pSettingService = nullptr;
  bool m_bPendingLogin = false;
  std::u16string m_strLoginUser;
  std::u16string m_strLoginPassword;
  bool m_bPendingJoin = false;
  uint64_t m_nJoinMeetingNumber = 0;
  std::u16string m_strJoinDisplayName;

  // What was called, in order (for tests and the log).
  const std::vector<Call>& RecordedCalls() const { return m_calls; }

 private:
  std::vector<Call> m_calls;
};

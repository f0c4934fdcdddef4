#include "meeting/Routine.h"

#include "app/Log.h"

namespace {
constexpr const char* kSource = "Routine";
}

bool CRoutine::InitSDK() {
  m_calls.push_back({Call::kInitSDK});
  WriteLog(kLogModule, kSource, __LINE__, 4, "CRoutine::InitSDK, no meeting SDK in this build");
  return true;
}

bool CRoutine::Login(const std::u16string& user, const std::u16string& password) {
  m_calls.push_back({Call::kLogin, user, password, m_nJoinMeetingNumber, {}});
  WriteLog(kLogModule, kSource, __LINE__, 4, "CRoutine::Login, meeting number %llu",
           static_cast<unsigned long long>(m_nJoinMeetingNumber));
  if (m_pAuthService == nullptr) {
    m_bPendingLogin = true;
    m_strLoginUser = user;
    m_strLoginPassword = password;
    InitSDK();
  }
  return false;
}

bool CRoutine::JoinMeeting(uint64_t meetingNumber, const std::u16string& displayName) {
  m_calls.push_back({Call::kJoinMeeting, {}, {}, meetingNumber, displayName});
  WriteLog(kLogModule, kSource, __LINE__, 4, "CRoutine::JoinMeeting, meeting number %llu",
           static_cast<unsigned long long>(meetingNumber));
  if (m_pAuthService == nullptr) {
    m_nJoinMeetingNumber = meetingNumber;
    m_strJoinDisplayName = displayName;
    m_bPendingJoin = true;
    InitSDK();
  }
  return false;
}

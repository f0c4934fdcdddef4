// The stand-in's auth service: authentication against the build's application key and secret,
// and the meeting-account login against the directory's accounts.
#pragma once

#include "sdk/meeting/ZhumuSDK.h"

namespace zhumu_standin {

class AuthService final : public ZhumuSDK::IAuthService {
 public:
  int SetEvent(ZhumuSDK::IAuthServiceEvent* event) override;
  int SDKAuth(const MeetingSdkAuthRecord* record) override;
  int Unused2() override;
  int Unused3() override;
  int Login(const MeetingSdkLoginRecord* record) override;
  int Logout() override;

  ~AuthService() = default;
};

}  // namespace zhumu_standin

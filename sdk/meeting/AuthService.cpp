/*
 * Answers authentication, login and logout calls from settings and a local directory. Calls are
 * recorded in SdkCore first; a return of 0 means the request was accepted, and its outcome goes
 * through PostEvent to the registered handler. The state lives in SdkCore: login needs
 * initialisation and then a successful SDKAuth.
 */
#include "sdk/meeting/AuthService.h"

#include "app/BuildSettings.h"
#include "sdk/meeting/MeetingDirectory.h"
#include "sdk/meeting/SdkCodes.h"
#include "sdk/meeting/SdkCore.h"

namespace zhumu_standin {
namespace {

// Null and empty both read as "empty", so the record shows whether a value was supplied, never the
// value.
std::string Given(const char16_t* secret) {
  return secret != nullptr && secret[0] != 0 ? "given" : "empty";
}

}  // namespace

int AuthService::SetEvent(ZhumuSDK::IAuthServiceEvent* event) {
  SdkCore& core = SdkCore::Get();
  core.Record("auth.0");
  // Posted events read this pointer when they run, so a handler replaced in between gets the
  // result, and null silences it.
  core.authEvent = event;
  return 0;
}

int AuthService::SDKAuth(const MeetingSdkAuthRecord* record) {
  SdkCore& core = SdkCore::Get();
  if (record == nullptr) {
    core.Record("auth.1", "(null)");
    return kErrInvalidArgument;
  }
  // The key names the application and is recorded; the secret is not.
  core.Record("auth.1", Utf8(record->appKey) + ",secret " + Given(record->appSecret));
  if (!core.initialised) return kErrNotInitialised;
  const BuildSettings& settings = BuildSettings::Get();
  bool match = record->appKey != nullptr && record->appSecret != nullptr &&
               Utf8(record->appKey) == settings.sdkKey && Utf8(record->appSecret) == settings.sdkSecret;
  // A preset authResult wins over the comparison. A refusal still returns 0 below and reaches the
  // caller through onAuthResult.
  int result = core.authResult.value_or(match ? 0 : kAuthRefused);
  core.PostEvent([result] {
    SdkCore& c = SdkCore::Get();
    // Set before the handler is called, so it can log in from inside onAuthResult; a failed
    // attempt also clears an earlier success.
    c.authenticated = result == 0;
    if (c.authEvent != nullptr) c.authEvent->onAuthResult(result);
  });
  return 0;
}

int AuthService::Unused2() {
  SdkCore::Get().Record("auth.2");
  return kErrInvalidArgument;
}

int AuthService::Unused3() {
  SdkCore::Get().Record("auth.3");
  return kErrInvalidArgument;
}

int AuthService::Login(const MeetingSdkLoginRecord* record) {
  SdkCore& core = SdkCore::Get();
  if (record == nullptr) {
    core.Record("auth.4", "(null)");
    return kErrInvalidArgument;
  }
  core.Record("auth.4", std::to_string(record->loginType) + "," + Utf8(record->userName) +
                            ",password " + Given(record->password) + "," + Flag(record->flag));
  if (!core.initialised) return kErrNotInitialised;
  if (!core.authenticated) return kErrNotAuthenticated;
  if (record->loginType != 1 || record->userName == nullptr || record->password == nullptr)
    return kErrInvalidArgument;
  // Copied because the event may run after the caller's record is gone.
  std::u16string user = record->userName;
  bool known = MeetingDirectory::Load(core.directoryPath).HasAccount(user, record->password);
  // Without a preset status, a known account gives 2 and is stored as logged in; an unknown one
  // gives 3 and leaves loggedInAccount as it was.
  int status = core.loginStatus.value_or(known ? 2 : 3);
  core.PostEvent([status, user] {
    SdkCore& c = SdkCore::Get();
    if (status == 2) c.loggedInAccount = user;
    if (c.authEvent != nullptr) c.authEvent->onLoginResult(status, 0);
  });
  return 0;
}

int AuthService::Logout() {
  SdkCore& core = SdkCore::Get();
  core.Record("auth.5");
  if (!core.initialised) return kErrNotInitialised;
  // No login is required, and `authenticated` stays set, so Login can follow without another
  // SDKAuth.
  core.PostEvent([] {
    SdkCore& c = SdkCore::Get();
    c.loggedInAccount.clear();
    if (c.authEvent != nullptr) c.authEvent->onLogout();
  });
  return 0;
}

}  // namespace zhumu_standin

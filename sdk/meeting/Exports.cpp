// The SDK's exports: initialisation, the three services' creation and release, the clean-up.

#include "sdk/meeting/AuthService.h"
#include "sdk/meeting/MeetingService.h"
#include "sdk/meeting/SdkCodes.h"
#include "sdk/meeting/SdkCore.h"
#include "sdk/meeting/SettingService.h"

using zhumu_standin::SdkCore;

namespace {

// Shared body of the three create exports. The call goes into the log before any check, so a
// refused creation shows there too. `*out` is set to null before the initialised check, so a
// caller refused with code 2 holds null, not an old pointer. On success the caller owns the object
// until the matching destroy export.
template <class Service, class Interface>
int Create(const char* name, Interface** out) {
  SdkCore& core = SdkCore::Get();
  core.Record(name);
  if (out == nullptr) return zhumu_standin::kErrInvalidArgument;
  *out = nullptr;
  if (!core.initialised) return zhumu_standin::kErrNotInitialised;
  *out = new Service;
  return 0;
}

// The downcast makes `delete` run the concrete class's destructor, so `service` must come from the
// create export of the same kind. No initialised check is made: a service can still be released
// after the clean-up.
template <class Service, class Interface>
int Destroy(const char* name, Interface* service) {
  SdkCore::Get().Record(name);
  if (service == nullptr) return zhumu_standin::kErrInvalidArgument;
  delete static_cast<Service*>(service);
  return 0;
}

}  // namespace

extern "C" {

int Zhumu_InitSDK(const MeetingSdkInitRecord* record) {
  using zhumu_standin::Utf8;
  SdkCore& core = SdkCore::Get();
  if (record == nullptr) {
    core.Record("Zhumu_InitSDK", "(null)");
    return zhumu_standin::kErrInvalidArgument;
  }
  // Arguments are logged in record order, joined by commas. The module handle is logged only as
  // present or null, so the text does not depend on its value.
  core.Record("Zhumu_InitSDK",
              Utf8(record->webDomain) + "," + Utf8(record->brandingName) + "," + Utf8(record->supportUrl) +
                  "," + (record->moduleHandle != nullptr ? "module" : "(null)") + "," +
                  std::to_string(record->iconGroupId) + "," + std::to_string(record->smallIconGroupId) + "," +
                  std::to_string(record->option1) + "," + zhumu_standin::Flag(record->flag) + "," +
                  std::to_string(record->option2));
  // Both nullopt and an injected 0 fall through to the normal path. Any other value, say 5, is
  // returned at once and leaves the state as it was.
  if (core.initCode.value_or(0) != 0) return *core.initCode;
  if (record->brandingName == nullptr || record->brandingName[0] == 0) return zhumu_standin::kErrInvalidArgument;
  core.initialised = true;
  core.brandingName = record->brandingName;
  return 0;
}

int Zhumu_CreateAuthService(ZhumuSDK::IAuthService** service) {
  return Create<zhumu_standin::AuthService>("Zhumu_CreateAuthService", service);
}

int Zhumu_CreateMeetingService(ZhumuSDK::IMeetingService** service) {
  return Create<zhumu_standin::MeetingService>("Zhumu_CreateMeetingService", service);
}

int Zhumu_CreateSettingService(ZhumuSDK::ISettingService** service) {
  return Create<zhumu_standin::SettingService>("Zhumu_CreateSettingService", service);
}

int Zhumu_DestroyAuthService(ZhumuSDK::IAuthService* service) {
  return Destroy<zhumu_standin::AuthService>("Zhumu_DestroyAuthService", service);
}

int Zhumu_DestroySettingService(ZhumuSDK::ISettingService* service) {
  return Destroy<zhumu_standin::SettingService>("Zhumu_DestroySettingService", service);
}

int Zhumu_DestroyMeetingService(ZhumuSDK::IMeetingService* service) {
  return Destroy<zhumu_standin::MeetingService>("Zhumu_DestroyMeetingService", service);
}

// Recorded before the state is dropped; Cleanup keeps the call log, so the entry survives. An open
// meeting is destroyed without a status event.
int Zhumu_CleanUPSDK() {
  SdkCore& core = SdkCore::Get();
  core.Record("Zhumu_CleanUPSDK");
  core.Cleanup();
  return 0;
}

}  // extern "C"

// The stand-in's one state: whether it is initialised and authenticated, the event objects the
// caller registered, the calls made on it, what the test hooks injected, and the posting of
// events to the UI thread. UI thread only, like the SDK it stands in for.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sdk/meeting/SdkTestHooks.h"
#include "sdk/meeting/ZhumuSDK.h"

namespace zhumu_standin {

class SdkCore {
 public:
  static SdkCore& Get();

  void Record(std::string name, std::string args = {});
  const std::vector<SdkCall>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }

  // Runs `event` later on the UI thread, through a posted message: never inside the current
  // call. Events posted before Zhumu_CleanUPSDK are dropped when they arrive after it.
  void PostEvent(std::function<void()> event);

  bool initialised = false;
  std::u16string brandingName;
  bool authenticated = false;
  std::u16string loggedInAccount;  // empty: no meeting account logged in

  ZhumuSDK::IAuthServiceEvent* authEvent = nullptr;
  ZhumuSDK::IMeetingServiceEvent* meetingEvent = nullptr;
  ZhumuSDK::IMeetingRecordingCtrlEvent* recordingEvent = nullptr;

  // Injected by the tests; each applies until changed (nullopt: the stand-in decides).
  std::optional<int> initCode;
  std::optional<int> authResult;
  std::optional<int> loginStatus;
  std::optional<int> joinCode;

  bool dualScreenMode = false;
  bool videoOff = false;  // settings object 4 slot 10: join with the own video off
  std::string directoryPath;  // empty: the default directory

  // Drops everything of a run: called by Zhumu_CleanUPSDK.
  void Cleanup();

 private:
  SdkCore() = default;
  std::vector<SdkCall> calls_;
  uint64_t generation_ = 0;  // bumped by Cleanup: events of an earlier run are dropped
  uintptr_t eventWindow_ = 0;
};

// Text forms used in the call log.
std::string Utf8(const char16_t* text);
std::string Flag(bool on);

}  // namespace zhumu_standin

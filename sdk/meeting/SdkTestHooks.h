// Test hooks of the meeting SDK stand-in: inject the codes and events the real SDK would give,
// and read back every call made on it, in order. UI thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zhumu_standin {

// One call made on the SDK: `name` is the export ("Zhumu_InitSDK") or the service and slot
// ("auth.1", "meeting.2", "setting.8", "settings8.2", "controller.9", "recording.0"); `args`
// the values passed, comma separated (texts in UTF-8; the application secret and passwords are
// never recorded, only whether they were given).
struct SdkCall {
  std::string name;
  std::string args;
  std::string Text() const { return args.empty() ? name : name + "(" + args + ")"; }
  bool operator==(const SdkCall&) const = default;
};

// Every call since the start or the last ClearCalls, in order.
std::vector<SdkCall> RecordedCalls();
std::vector<std::string> RecordedCallTexts();
void ClearCalls();

// The code Zhumu_InitSDK returns (nullopt: 0).
void InjectInitCode(std::optional<int> code);
// The result onAuthResult reports (nullopt: 0 for the build's key and secret, else 1).
void InjectAuthResult(std::optional<int> result);
// The status onLoginResult reports (nullopt: 2 for an account of the directory, else 3).
void InjectLoginStatus(std::optional<int> status);
// The code the join slot returns (nullopt: 0, and the meeting opens or fails as the directory
// says; non-zero: the join is refused at once and nothing opens).
void InjectJoinCode(std::optional<int> code);
// Reports a meeting status to the registered meeting event object, asynchronously like every
// event of the SDK.
void PostStatusEvent(int status, int result);

// The dual-screen mode that settings object 2 slot 1 answers (off at start).
void SetDualScreenMode(bool on);
// The directory of meetings (a JSON file like the local back end's sample classes); empty for
// the default.
void SetDirectoryFile(std::string path);

// The names on the open meeting's tiles, the own one last (empty when no meeting is open).
std::vector<std::u16string> MeetingTileNames();

// Back to the state of a fresh process: no services, nothing injected, no calls recorded,
// every meeting window destroyed.
void Reset();

}  // namespace zhumu_standin

#include "sdk/meeting/SdkTestHooks.h"

#include "sdk/meeting/MeetingSession.h"
#include "sdk/meeting/SdkCore.h"

namespace zhumu_standin {

// A copy, so calls made afterwards do not alter it.
std::vector<SdkCall> RecordedCalls() { return SdkCore::Get().Calls(); }

std::vector<std::string> RecordedCallTexts() {
  std::vector<std::string> texts;
  for (const auto& call : SdkCore::Get().Calls()) texts.push_back(call.Text());
  return texts;
}

void ClearCalls() { SdkCore::Get().ClearCalls(); }

void InjectInitCode(std::optional<int> code) { SdkCore::Get().initCode = code; }
void InjectAuthResult(std::optional<int> result) { SdkCore::Get().authResult = result; }
void InjectLoginStatus(std::optional<int> status) { SdkCore::Get().loginStatus = status; }
void InjectJoinCode(std::optional<int> code) { SdkCore::Get().joinCode = code; }

// Sends a status without touching the meeting or its windows. It is dropped if a clean-up comes
// before its delivery.
void PostStatusEvent(int status, int result) {
  SdkCore::Get().PostEvent([status, result] {
    SdkCore& c = SdkCore::Get();
    if (c.meetingEvent != nullptr) c.meetingEvent->onMeetingStatusChanged(status, result);
  });
}

void SetDualScreenMode(bool on) { SdkCore::Get().dualScreenMode = on; }
void SetDirectoryFile(std::string path) { SdkCore::Get().directoryPath = std::move(path); }

std::vector<std::u16string> MeetingTileNames() {
  const MeetingSession* meeting = CurrentMeeting();
  return meeting != nullptr ? meeting->TileNames() : std::vector<std::u16string>{};
}

// Cleanup drops the run and its pending events but keeps the log, injected codes and settings, so
// these are cleared one by one.
void Reset() {
  SdkCore& core = SdkCore::Get();
  core.Cleanup();
  core.ClearCalls();
  core.initCode.reset();
  core.authResult.reset();
  core.loginStatus.reset();
  core.joinCode.reset();
  core.dualScreenMode = false;
  core.videoOff = false;
  core.directoryPath.clear();
}

}  // namespace zhumu_standin

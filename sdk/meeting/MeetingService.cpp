/*
 * Implements joining a meeting and records each call made on the service and its two controllers.
 * Join checks its preconditions at once and returns a code, then posts the real work: looking up
 * the directory, opening the windows and reporting a status. A return of 0 therefore means only
 * that the join was accepted; success or failure arrives through the registered event object. The
 * objects registered here live in SdkCore, where the posted events read them.
 */
#include "sdk/meeting/MeetingService.h"

#include "app/TextUtil.h"
#include "platform/toolkit/WindowFunctions.h"
#include "sdk/meeting/MeetingDirectory.h"
#include "sdk/meeting/MeetingSession.h"
#include "sdk/meeting/SdkCodes.h"
#include "sdk/meeting/SdkCore.h"

namespace zhumu_standin {
namespace {

// Logs the slot as service and number, so slot 3 of the controller reads "controller.3", and
// refuses the call.
int UnusedSlot(const char* service, int slot) {
  SdkCore::Get().Record(std::string(service) + "." + std::to_string(slot));
  return kErrInvalidArgument;
}

}  // namespace

int UIController::Unused0() { return UnusedSlot("controller", 0); }
int UIController::Unused1() { return UnusedSlot("controller", 1); }
int UIController::Unused2() { return UnusedSlot("controller", 2); }
int UIController::Unused3() { return UnusedSlot("controller", 3); }
int UIController::Unused4() { return UnusedSlot("controller", 4); }
int UIController::Unused5() { return UnusedSlot("controller", 5); }
int UIController::Unused6() { return UnusedSlot("controller", 6); }
int UIController::Unused7() { return UnusedSlot("controller", 7); }
int UIController::Unused8() { return UnusedSlot("controller", 8); }
// The one controller slot that succeeds; the value has no effect beyond its place in the log.
int UIController::SetOption9(int value) {
  SdkCore::Get().Record("controller.9", std::to_string(value));
  return 0;
}

int RecordingController::SetEvent(ZhumuSDK::IMeetingRecordingCtrlEvent* event) {
  SdkCore& core = SdkCore::Get();
  core.Record("recording.0");
  core.recordingEvent = event;
  return 0;
}

// The raw pointer is kept, not owned, and is read when an event is delivered, not when it is
// posted. Null silences the reports; Cleanup also resets it to null.
int MeetingService::SetEvent(ZhumuSDK::IMeetingServiceEvent* event) {
  SdkCore& core = SdkCore::Get();
  core.Record("meeting.0");
  core.meetingEvent = event;
  return 0;
}

// The checks run from the SDK's state to the record's content, and the first that fails decides
// the code. Nothing is changed before all have passed.
int MeetingService::Join(const MeetingSdkJoinRecord* record) {
  SdkCore& core = SdkCore::Get();
  if (record == nullptr) {
    core.Record("meeting.2", "(null)");
    return kErrInvalidArgument;
  }
  core.Record("meeting.2", std::to_string(record->userType) + "," +
                               std::to_string(record->meetingNumber) + "," + Utf8(record->displayName));
  if (!core.initialised) return kErrNotInitialised;
  if (!core.authenticated) return kErrNotAuthenticated;
  // An injected code comes after the state checks, so it cannot hide a missing initialisation or
  // authentication.
  if (core.joinCode.value_or(0) != 0) return *core.joinCode;
  if (record->userType != kMeetingSdkUserAccount && record->userType != kMeetingSdkUserGuest)
    return kErrInvalidArgument;
  // Only an account join needs a login; a guest join passes without one.
  if (record->userType == kMeetingSdkUserAccount && core.loggedInAccount.empty()) return kErrWrongState;
  if (CurrentMeeting() != nullptr) return kErrWrongState;  // one meeting at a time
  // The number and name are copied because the record belongs to the caller and may be gone when
  // the event runs. A null name becomes an empty one.
  uint64_t number = record->meetingNumber;
  std::u16string self = record->displayName != nullptr ? record->displayName : u"";
  core.PostEvent([number, self] {
    SdkCore& c = SdkCore::Get();
    // The file is read anew for each join, so a changed path or edited file counts from the next
    // join on.
    std::optional<DirectoryMeeting> meeting = MeetingDirectory::Load(c.directoryPath).Find(number);
    if (!meeting) {
      if (c.meetingEvent != nullptr)
        c.meetingEvent->onMeetingStatusChanged(ZhumuSDK::MEETING_STATUS_FAILED, ZhumuSDK::MEETING_FAIL_NO_MEETING);
      return;
    }
    // The windows first: the caller looks for them when it hears status 3.
    bool secondScreen = c.dualScreenMode && platform::GetMonitorCount() >= 2;
    // A nameless meeting is titled by its number: 123456 gives "123456".
    std::u16string title = meeting->name.empty() ? Utf8ToWide(std::to_string(number)) : meeting->name;
    OpenMeeting(std::make_unique<MeetingSession>(c.brandingName, title, self, meeting->participants,
                                                 c.videoOff, secondScreen));
    if (c.meetingEvent != nullptr) c.meetingEvent->onMeetingStatusChanged(ZhumuSDK::MEETING_STATUS_INMEETING, 0);
  });
  return 0;
}

// The controller is a member of this service: the caller must not delete it, and the pointer ends
// with the service.
ZhumuSDK::IMeetingUIController* MeetingService::GetUIController() {
  SdkCore::Get().Record("meeting.13");
  return &controller_;
}

// Borrowed from the service in the same way as the UI controller.
ZhumuSDK::IMeetingRecordingController* MeetingService::GetRecordingController() {
  SdkCore::Get().Record("meeting.20");
  return &recording_;
}

// The numbers are the places in the interface and appear in the log; the gaps at 2 and 13 are the
// implemented Join and GetUIController.
int MeetingService::Unused1() { return UnusedSlot("meeting", 1); }
int MeetingService::Unused3() { return UnusedSlot("meeting", 3); }
int MeetingService::Unused4() { return UnusedSlot("meeting", 4); }
int MeetingService::Unused5() { return UnusedSlot("meeting", 5); }
int MeetingService::Unused6() { return UnusedSlot("meeting", 6); }
int MeetingService::Unused7() { return UnusedSlot("meeting", 7); }
int MeetingService::Unused8() { return UnusedSlot("meeting", 8); }
int MeetingService::Unused9() { return UnusedSlot("meeting", 9); }
int MeetingService::Unused10() { return UnusedSlot("meeting", 10); }
int MeetingService::Unused11() { return UnusedSlot("meeting", 11); }
int MeetingService::Unused12() { return UnusedSlot("meeting", 12); }
int MeetingService::Unused14() { return UnusedSlot("meeting", 14); }
int MeetingService::Unused15() { return UnusedSlot("meeting", 15); }
int MeetingService::Unused16() { return UnusedSlot("meeting", 16); }
int MeetingService::Unused17() { return UnusedSlot("meeting", 17); }
int MeetingService::Unused18() { return UnusedSlot("meeting", 18); }
int MeetingService::Unused19() { return UnusedSlot("meeting", 19); }

}  // namespace zhumu_standin

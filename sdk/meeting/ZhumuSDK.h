// The meeting SDK's interface: its exports, its three services, the three event interfaces it
// calls back and the records handed to it. Every call returns 0 for success.
//
// The services and event interfaces are called through their virtual tables: each operation
// sits in a fixed slot, so the order of the virtual functions below is the interface and must
// not change. For that reason none of them has a virtual destructor (it would take slots 0 and
// 1); services are released through the exports, event objects belong to the caller.
//
// Wide strings are UTF-16 (char16_t), zero-terminated. The SDK calls every event on the UI
// thread, never inside the call that causes it, and its windows belong to that thread.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- Records -------------------------------------------------------------------------------
// Plain structs in field order. The layout is that of this 64-bit build; the static assertions
// below pin it. Bytes not named are reserved and must be zero.

struct MeetingSdkInitRecord {
  const char16_t* webDomain = nullptr;    // the vendor's web-domain URL
  const char16_t* brandingName = nullptr; // the name the meeting's windows carry in their title
  const char16_t* supportUrl = nullptr;   // the vendor's support URL
  void* moduleHandle = nullptr;           // the executable's module
  uint32_t iconGroupId = 0;               // icon of the meeting's windows (the program's 101)
  uint32_t smallIconGroupId = 0;          // likewise (101)
  // Options whose meaning lies in the SDK; the caller passes 2, false and 5.
  int32_t option1 = 0;
  bool flag = false;
  int32_t option2 = 0;
  uint8_t reserved[20] = {};
};

struct MeetingSdkAuthRecord {
  const char16_t* appKey = nullptr;     // 36 letters and digits
  const char16_t* appSecret = nullptr;  // 36 letters and digits
};

struct MeetingSdkLoginRecord {
  int32_t loginType = 0;  // 1: a meeting account with user name and password
  const char16_t* userName = nullptr;
  const char16_t* password = nullptr;
  bool flag = false;  // the caller passes false
};

// User types of a join.
constexpr int32_t kMeetingSdkUserAccount = 100;  // a logged-in meeting account
constexpr int32_t kMeetingSdkUserGuest = 101;    // anyone, without a login

struct MeetingSdkJoinRecord {
  int32_t userType = 0;  // kMeetingSdkUserAccount or kMeetingSdkUserGuest
  uint64_t meetingNumber = 0;
  uint32_t reserved0 = 0;
  const char16_t* displayName = nullptr;
  uint8_t reserved[24] = {};
};

// Eight flags handed by value to settings object 8, slot 2.
struct MeetingSdkFlagRecord {
  bool flags[8] = {};
};

static_assert(sizeof(void*) == 8, "this interface is laid out for a 64-bit build");
static_assert(offsetof(MeetingSdkInitRecord, webDomain) == 0);
static_assert(offsetof(MeetingSdkInitRecord, brandingName) == 8);
static_assert(offsetof(MeetingSdkInitRecord, supportUrl) == 16);
static_assert(offsetof(MeetingSdkInitRecord, moduleHandle) == 24);
static_assert(offsetof(MeetingSdkInitRecord, iconGroupId) == 32);
static_assert(offsetof(MeetingSdkInitRecord, smallIconGroupId) == 36);
static_assert(offsetof(MeetingSdkInitRecord, option1) == 40);
static_assert(offsetof(MeetingSdkInitRecord, flag) == 44);
static_assert(offsetof(MeetingSdkInitRecord, option2) == 48);
static_assert(offsetof(MeetingSdkInitRecord, reserved) == 52);
static_assert(sizeof(MeetingSdkInitRecord) == 72);
static_assert(offsetof(MeetingSdkAuthRecord, appKey) == 0);
static_assert(offsetof(MeetingSdkAuthRecord, appSecret) == 8);
static_assert(sizeof(MeetingSdkAuthRecord) == 16);
static_assert(offsetof(MeetingSdkLoginRecord, loginType) == 0);
static_assert(offsetof(MeetingSdkLoginRecord, userName) == 8);
static_assert(offsetof(MeetingSdkLoginRecord, password) == 16);
static_assert(offsetof(MeetingSdkLoginRecord, flag) == 24);
static_assert(sizeof(MeetingSdkLoginRecord) == 32);
static_assert(offsetof(MeetingSdkJoinRecord, userType) == 0);
static_assert(offsetof(MeetingSdkJoinRecord, meetingNumber) == 8);
static_assert(offsetof(MeetingSdkJoinRecord, reserved0) == 16);
static_assert(offsetof(MeetingSdkJoinRecord, displayName) == 24);
static_assert(offsetof(MeetingSdkJoinRecord, reserved) == 32);
static_assert(sizeof(MeetingSdkJoinRecord) == 56);
static_assert(sizeof(MeetingSdkFlagRecord) == 8);

namespace ZhumuSDK {

// ---- Event interfaces (implemented by the caller) -------------------------------------------
// Slots without a meaning for the caller do nothing unless overridden.

class IAuthServiceEvent {
 public:
  virtual void onAuthResult(int result) = 0;                    // 0: 0 = authenticated
  virtual void onLoginResult(int status, int reserved) = 0;     // 1: 2 logged in, 3 failed
  virtual void onLogout() = 0;                                  // 2
  virtual void onAuthEvent3() {}                                // 3

 protected:
  ~IAuthServiceEvent() = default;
};

// Meeting statuses that callers act on.
constexpr int MEETING_STATUS_INMEETING = 3;   // result 0: entered
constexpr int MEETING_STATUS_FAILED = 6;      // with result 8: ended or no such number
constexpr int MEETING_STATUS_ENDED = 7;
constexpr int MEETING_FAIL_NO_MEETING = 8;

class IMeetingServiceEvent {
 public:
  virtual void onMeetingStatusChanged(int status, int result) = 0;  // 0
  virtual void onMeetingEvent1(int) {}                              // 1
  virtual void onMeetingEvent2(int, int, int) {}                    // 2
  virtual void onMeetingEvent3(int) {}                              // 3

 protected:
  ~IMeetingServiceEvent() = default;
};

class IMeetingRecordingCtrlEvent {
 public:
  virtual void onRecordingEvent0(int, int, int) {}       // 0
  virtual void onRecordingEvent1(int) {}                 // 1
  virtual void onRecordingFlagChanged(int value) = 0;    // 2
  virtual void onRecordingEvent3(int) {}                 // 3
  virtual void onRecordingEvent4(int) {}                 // 4
  virtual void onRecordingEvent5(int) {}                 // 5

 protected:
  ~IMeetingRecordingCtrlEvent() = default;
};

// ---- Services (implemented by the SDK) ------------------------------------------------------
// Slots named UnusedN exist to keep the numbering; they return a non-zero code.

class IAuthService {
 public:
  virtual int SetEvent(IAuthServiceEvent* event) = 0;          // 0
  virtual int SDKAuth(const MeetingSdkAuthRecord* record) = 0; // 1: outcome as onAuthResult
  virtual int Unused2() = 0;                                   // 2
  virtual int Unused3() = 0;                                   // 3
  virtual int Login(const MeetingSdkLoginRecord* record) = 0;  // 4: outcome as onLoginResult
  virtual int Logout() = 0;                                    // 5: outcome as onLogout

 protected:
  ~IAuthService() = default;
};

// Returned by meeting slot 13.
class IMeetingUIController {
 public:
  virtual int Unused0() = 0;
  virtual int Unused1() = 0;
  virtual int Unused2() = 0;
  virtual int Unused3() = 0;
  virtual int Unused4() = 0;
  virtual int Unused5() = 0;
  virtual int Unused6() = 0;
  virtual int Unused7() = 0;
  virtual int Unused8() = 0;
  virtual int SetOption9(int value) = 0;  // 9: the caller passes 0

 protected:
  ~IMeetingUIController() = default;
};

// Returned by meeting slot 20.
class IMeetingRecordingController {
 public:
  virtual int SetEvent(IMeetingRecordingCtrlEvent* event) = 0;  // 0

 protected:
  ~IMeetingRecordingController() = default;
};

class IMeetingService {
 public:
  virtual int SetEvent(IMeetingServiceEvent* event) = 0;      // 0
  virtual int Unused1() = 0;                                  // 1
  virtual int Join(const MeetingSdkJoinRecord* record) = 0;   // 2: outcome as status events
  virtual int Unused3() = 0;
  virtual int Unused4() = 0;
  virtual int Unused5() = 0;
  virtual int Unused6() = 0;
  virtual int Unused7() = 0;
  virtual int Unused8() = 0;
  virtual int Unused9() = 0;
  virtual int Unused10() = 0;
  virtual int Unused11() = 0;
  virtual int Unused12() = 0;
  virtual IMeetingUIController* GetUIController() = 0;            // 13
  virtual int Unused14() = 0;
  virtual int Unused15() = 0;
  virtual int Unused16() = 0;
  virtual int Unused17() = 0;
  virtual int Unused18() = 0;
  virtual int Unused19() = 0;
  virtual IMeetingRecordingController* GetRecordingController() = 0;  // 20

 protected:
  ~IMeetingService() = default;
};

// Settings objects: each slot named FlagN takes one flag; the meaning of a flag lies in the SDK.

class ISettings2 {
 public:
  virtual int Flag0(bool on) = 0;
  virtual bool IsDualScreenModeOn() = 0;  // 1
  virtual int Unused2() = 0;
  virtual int Unused3() = 0;
  virtual int Flag4(bool on) = 0;
  virtual int Unused5() = 0;
  virtual int Flag6(bool on) = 0;
  virtual int Unused7() = 0;
  virtual int Flag8(bool on) = 0;
  virtual int Unused9() = 0;
  virtual int Flag10(bool on) = 0;
  virtual int Unused11() = 0;
  virtual int Unused12() = 0;
  virtual int Unused13() = 0;
  virtual int Unused14() = 0;
  virtual int Unused15() = 0;
  virtual int Unused16() = 0;
  virtual int Flag17(bool on) = 0;

 protected:
  ~ISettings2() = default;
};

class ISettings3 {
 public:
  virtual int Unused0() = 0;
  virtual int Unused1() = 0;
  virtual int Unused2() = 0;
  virtual int Unused3() = 0;
  virtual int Flag4(bool on) = 0;
  virtual int Unused5() = 0;
  virtual int Unused6() = 0;
  virtual int Unused7() = 0;
  virtual int Unused8() = 0;
  virtual int Unused9() = 0;
  virtual int Unused10() = 0;
  virtual int Unused11() = 0;
  virtual int Flag12(bool on) = 0;

 protected:
  ~ISettings3() = default;
};

class ISettings4 {
 public:
  virtual int Unused0() = 0;
  virtual int Unused1() = 0;
  virtual int Unused2() = 0;
  virtual int Unused3() = 0;
  virtual int Unused4() = 0;
  virtual int Unused5() = 0;
  virtual int Flag6(bool on) = 0;
  virtual int Unused7() = 0;
  virtual int Flag8(bool on) = 0;
  virtual int Unused9() = 0;
  virtual int Flag10(bool on) = 0;  // true: join with the own video off
  virtual int Unused11() = 0;
  virtual int Unused12() = 0;
  virtual int Unused13() = 0;
  virtual int Unused14() = 0;
  virtual int Unused15() = 0;
  virtual int Flag16(bool on) = 0;
  virtual int Unused17() = 0;
  virtual int Unused18() = 0;
  virtual int Unused19() = 0;
  virtual int Flag20(bool on) = 0;

 protected:
  ~ISettings4() = default;
};

class ISettings5 {
 public:
  virtual int SetRecordingPath(const char16_t* folder) = 0;  // 0

 protected:
  ~ISettings5() = default;
};

class ISettings7 {
 public:
  virtual int Flag0(bool on) = 0;

 protected:
  ~ISettings7() = default;
};

class ISettings8 {
 public:
  virtual int Flag0(bool on) = 0;
  virtual int Unused1() = 0;
  virtual int Flags2(MeetingSdkFlagRecord flags, bool on) = 0;  // 2: the record by value

 protected:
  ~ISettings8() = default;
};

class ISettingService {
 public:
  virtual int Unused0() = 0;
  virtual int Unused1() = 0;
  virtual ISettings2* GetSettings2() = 0;  // 2; each GetSettingsN returns null when it has none
  virtual ISettings3* GetSettings3() = 0;  // 3
  virtual ISettings4* GetSettings4() = 0;  // 4
  virtual ISettings5* GetSettings5() = 0;  // 5
  virtual int Unused6() = 0;
  virtual ISettings7* GetSettings7() = 0;  // 7
  virtual ISettings8* GetSettings8() = 0;  // 8

 protected:
  ~ISettingService() = default;
};

}  // namespace ZhumuSDK

// ---- Exports ---------------------------------------------------------------------------------

// Codes of Zhumu_InitSDK that callers tell apart.
constexpr int ZHUMU_INIT_NO_AUDIO_DEVICE = 16;
constexpr int ZHUMU_INIT_NO_VIDEO_DEVICE = 17;
constexpr int ZHUMU_INIT_TOO_MANY_ATTEMPTS = 18;

extern "C" {
int Zhumu_InitSDK(const MeetingSdkInitRecord* record);
// Each Create export sets *service and returns 0; on failure *service is null.
int Zhumu_CreateAuthService(ZhumuSDK::IAuthService** service);
int Zhumu_CreateMeetingService(ZhumuSDK::IMeetingService** service);
int Zhumu_CreateSettingService(ZhumuSDK::ISettingService** service);
int Zhumu_DestroyAuthService(ZhumuSDK::IAuthService* service);
int Zhumu_DestroySettingService(ZhumuSDK::ISettingService* service);
int Zhumu_DestroyMeetingService(ZhumuSDK::IMeetingService* service);
int Zhumu_CleanUPSDK();
}

// The stand-in's setting service and its settings objects: every call is recorded; object 2
// slot 1 answers the dual-screen mode from the stand-in's own setting.
#pragma once

#include "sdk/meeting/ZhumuSDK.h"

namespace zhumu_standin {

// The slot of each function is fixed by ISettings2, not by the order here. `override` makes the
// build fail if a name or signature drifts from the interface.
class Settings2 final : public ZhumuSDK::ISettings2 {
 public:
  int Flag0(bool on) override;
  bool IsDualScreenModeOn() override;
  int Unused2() override;
  int Unused3() override;
  int Flag4(bool on) override;
  int Unused5() override;
  int Flag6(bool on) override;
  int Unused7() override;
  int Flag8(bool on) override;
  int Unused9() override;
  int Flag10(bool on) override;
  int Unused11() override;
  int Unused12() override;
  int Unused13() override;
  int Unused14() override;
  int Unused15() override;
  int Unused16() override;
  int Flag17(bool on) override;
};

// Only slots 4 and 12 succeed; the others record the call and return an error.
class Settings3 final : public ZhumuSDK::ISettings3 {
 public:
  int Unused0() override;
  int Unused1() override;
  int Unused2() override;
  int Unused3() override;
  int Flag4(bool on) override;
  int Unused5() override;
  int Unused6() override;
  int Unused7() override;
  int Unused8() override;
  int Unused9() override;
  int Unused10() override;
  int Unused11() override;
  int Flag12(bool on) override;
};

// Flag10 is the one slot here with an effect beyond the record: it also sets videoOff in SdkCore.
class Settings4 final : public ZhumuSDK::ISettings4 {
 public:
  int Unused0() override;
  int Unused1() override;
  int Unused2() override;
  int Unused3() override;
  int Unused4() override;
  int Unused5() override;
  int Flag6(bool on) override;
  int Unused7() override;
  int Flag8(bool on) override;
  int Unused9() override;
  int Flag10(bool on) override;
  int Unused11() override;
  int Unused12() override;
  int Unused13() override;
  int Unused14() override;
  int Unused15() override;
  int Flag16(bool on) override;
  int Unused17() override;
  int Unused18() override;
  int Unused19() override;
  int Flag20(bool on) override;
};

// The folder is zero-terminated UTF-16; null is refused with an error code.
class Settings5 final : public ZhumuSDK::ISettings5 {
 public:
  int SetRecordingPath(const char16_t* folder) override;
};

class Settings7 final : public ZhumuSDK::ISettings7 {
 public:
  int Flag0(bool on) override;
};

// Flags2 takes its record by value, as the interface lays down, so the signature must not become a
// reference or pointer.
class Settings8 final : public ZhumuSDK::ISettings8 {
 public:
  int Flag0(bool on) override;
  int Unused1() override;
  int Flags2(MeetingSdkFlagRecord flags, bool on) override;
};

// Owns one settings object for each getter. Slots 0, 1 and 6 have no object and return an error
// code instead.
class SettingService final : public ZhumuSDK::ISettingService {
 public:
  int Unused0() override;
  int Unused1() override;
  ZhumuSDK::ISettings2* GetSettings2() override;
  ZhumuSDK::ISettings3* GetSettings3() override;
  ZhumuSDK::ISettings4* GetSettings4() override;
  ZhumuSDK::ISettings5* GetSettings5() override;
  int Unused6() override;
  ZhumuSDK::ISettings7* GetSettings7() override;
  ZhumuSDK::ISettings8* GetSettings8() override;

  // Not virtual, since that would add table entries the interface does not have. The interface's
  // own destructor is protected, so deletion has to go through a SettingService pointer.
  ~SettingService() = default;

 private:
  // Held by value: the pointers given out by the getters end with the service.
  Settings2 settings2_;
  Settings3 settings3_;
  Settings4 settings4_;
  Settings5 settings5_;
  Settings7 settings7_;
  Settings8 settings8_;
};

}  // namespace zhumu_standin

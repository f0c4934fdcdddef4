/*
 * Answers calls on the setting service and its settings objects by writing each one to the record
 * that SdkCore keeps. The caller first fetches a settings object from SettingService and then
 * calls its slots; both steps are recorded, in that order. Flag slots report success and unused
 * slots report an error, through the small helpers at the top. The settings objects hold no values
 * of their own: the two that matter elsewhere, the dual-screen mode and the own video being off,
 * live in SdkCore.
 */
#include "sdk/meeting/SettingService.h"

#include "sdk/meeting/SdkCodes.h"
#include "sdk/meeting/SdkCore.h"

namespace zhumu_standin {
namespace {

// Records under the name "settings<object>.<slot>", so object 8 slot 2 becomes "settings8.2". The
// values are only recorded here; a slot whose value has an effect must store it itself, as
// Settings4::Flag10 does.
int Set(int object, int slot, std::string args) {
  SdkCore::Get().Record("settings" + std::to_string(object) + "." + std::to_string(slot), std::move(args));
  return 0;
}

// The call is recorded even though it fails, so a caller that hits a wrong slot shows up in the
// record.
int Unused(int object, int slot) {
  SdkCore::Get().Record("settings" + std::to_string(object) + "." + std::to_string(slot));
  return kErrInvalidArgument;
}

// For slots of the service itself. The prefix is "setting." without the s, which keeps service
// slot 8 ("setting.8") apart from the slots of object 8 ("settings8.0").
int UnusedSlot(int slot) {
  SdkCore::Get().Record("setting." + std::to_string(slot));
  return kErrInvalidArgument;
}

}  // namespace

// In all these one-line slots the two numbers are written by hand and must match the object and
// the position in its interface. The compiler does not check them, and a wrong one would only show
// in the recorded name.
int Settings2::Flag0(bool on) { return Set(2, 0, Flag(on)); }
// The result of Set is dropped because this slot returns the mode itself, not a code. It is
// recorded without arguments.
bool Settings2::IsDualScreenModeOn() {
  Set(2, 1, {});
  return SdkCore::Get().dualScreenMode;
}
int Settings2::Unused2() { return Unused(2, 2); }
int Settings2::Unused3() { return Unused(2, 3); }
int Settings2::Flag4(bool on) { return Set(2, 4, Flag(on)); }
int Settings2::Unused5() { return Unused(2, 5); }
int Settings2::Flag6(bool on) { return Set(2, 6, Flag(on)); }
int Settings2::Unused7() { return Unused(2, 7); }
int Settings2::Flag8(bool on) { return Set(2, 8, Flag(on)); }
int Settings2::Unused9() { return Unused(2, 9); }
int Settings2::Flag10(bool on) { return Set(2, 10, Flag(on)); }
int Settings2::Unused11() { return Unused(2, 11); }
int Settings2::Unused12() { return Unused(2, 12); }
int Settings2::Unused13() { return Unused(2, 13); }
int Settings2::Unused14() { return Unused(2, 14); }
int Settings2::Unused15() { return Unused(2, 15); }
int Settings2::Unused16() { return Unused(2, 16); }
int Settings2::Flag17(bool on) { return Set(2, 17, Flag(on)); }

int Settings3::Unused0() { return Unused(3, 0); }
int Settings3::Unused1() { return Unused(3, 1); }
int Settings3::Unused2() { return Unused(3, 2); }
int Settings3::Unused3() { return Unused(3, 3); }
int Settings3::Flag4(bool on) { return Set(3, 4, Flag(on)); }
int Settings3::Unused5() { return Unused(3, 5); }
int Settings3::Unused6() { return Unused(3, 6); }
int Settings3::Unused7() { return Unused(3, 7); }
int Settings3::Unused8() { return Unused(3, 8); }
int Settings3::Unused9() { return Unused(3, 9); }
int Settings3::Unused10() { return Unused(3, 10); }
int Settings3::Unused11() { return Unused(3, 11); }
int Settings3::Flag12(bool on) { return Set(3, 12, Flag(on)); }

int Settings4::Unused0() { return Unused(4, 0); }
int Settings4::Unused1() { return Unused(4, 1); }
int Settings4::Unused2() { return Unused(4, 2); }
int Settings4::Unused3() { return Unused(4, 3); }
int Settings4::Unused4() { return Unused(4, 4); }
int Settings4::Unused5() { return Unused(4, 5); }
int Settings4::Flag6(bool on) { return Set(4, 6, Flag(on)); }
int Settings4::Unused7() { return Unused(4, 7); }
int Settings4::Flag8(bool on) { return Set(4, 8, Flag(on)); }
int Settings4::Unused9() { return Unused(4, 9); }
// The flag is kept in SdkCore as well as recorded, so it does not depend on the lifetime of this
// object. True means video off, the reverse of Tile::video.
int Settings4::Flag10(bool on) {
  SdkCore::Get().videoOff = on;
  return Set(4, 10, Flag(on));
}
int Settings4::Unused11() { return Unused(4, 11); }
int Settings4::Unused12() { return Unused(4, 12); }
int Settings4::Unused13() { return Unused(4, 13); }
int Settings4::Unused14() { return Unused(4, 14); }
int Settings4::Unused15() { return Unused(4, 15); }
int Settings4::Flag16(bool on) { return Set(4, 16, Flag(on)); }
int Settings4::Unused17() { return Unused(4, 17); }
int Settings4::Unused18() { return Unused(4, 18); }
int Settings4::Unused19() { return Unused(4, 19); }
int Settings4::Flag20(bool on) { return Set(4, 20, Flag(on)); }

int Settings5::SetRecordingPath(const char16_t* folder) {
  // Null has to be caught before Utf8 reads the text. The refused call is still recorded as
  // "settings5.0", without a path, and returns the error code.
  if (folder == nullptr) {
    Unused(5, 0);
    return kErrInvalidArgument;
  }
  return Set(5, 0, Utf8(folder));
}

int Settings7::Flag0(bool on) { return Set(7, 0, Flag(on)); }

int Settings8::Flag0(bool on) { return Set(8, 0, Flag(on)); }
int Settings8::Unused1() { return Unused(8, 1); }
// Records nine values: the eight flags of the record in index order, each followed by a comma,
// then `on` without one. Tests that compare the text depend on this order.
int Settings8::Flags2(MeetingSdkFlagRecord flags, bool on) {
  std::string args;
  for (bool f : flags.flags) args += Flag(f) + ",";
  return Set(8, 2, args + Flag(on));
}

int SettingService::Unused0() { return UnusedSlot(0); }
int SettingService::Unused1() { return UnusedSlot(1); }
// Hands out a pointer to a member, so repeated calls give the same object and the pointer is valid
// only while this service exists. The interface allows null here, but this getter and its siblings
// never return it.
ZhumuSDK::ISettings2* SettingService::GetSettings2() {
  SdkCore::Get().Record("setting.2");
  return &settings2_;
}
ZhumuSDK::ISettings3* SettingService::GetSettings3() {
  SdkCore::Get().Record("setting.3");
  return &settings3_;
}
ZhumuSDK::ISettings4* SettingService::GetSettings4() {
  SdkCore::Get().Record("setting.4");
  return &settings4_;
}
ZhumuSDK::ISettings5* SettingService::GetSettings5() {
  SdkCore::Get().Record("setting.5");
  return &settings5_;
}
int SettingService::Unused6() { return UnusedSlot(6); }
ZhumuSDK::ISettings7* SettingService::GetSettings7() {
  SdkCore::Get().Record("setting.7");
  return &settings7_;
}
ZhumuSDK::ISettings8* SettingService::GetSettings8() {
  SdkCore::Get().Record("setting.8");
  return &settings8_;
}

}  // namespace zhumu_standin

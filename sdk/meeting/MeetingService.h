// The stand-in's meeting service: joins a meeting of the directory, as an account user or a
// guest, and reports the meeting's statuses; its two controllers record what they are given.
#pragma once

#include "sdk/meeting/ZhumuSDK.h"

namespace zhumu_standin {

class UIController final : public ZhumuSDK::IMeetingUIController {
 public:
  int Unused0() override;
  int Unused1() override;
  int Unused2() override;
  int Unused3() override;
  int Unused4() override;
  int Unused5() override;
  int Unused6() override;
  int Unused7() override;
  int Unused8() override;
  int SetOption9(int value) override;
};

class RecordingController final : public ZhumuSDK::IMeetingRecordingController {
 public:
  int SetEvent(ZhumuSDK::IMeetingRecordingCtrlEvent* event) override;
};

class MeetingService final : public ZhumuSDK::IMeetingService {
 public:
  int SetEvent(ZhumuSDK::IMeetingServiceEvent* event) override;
  int Unused1() override;
  int Join(const MeetingSdkJoinRecord* record) override;
  int Unused3() override;
  int Unused4() override;
  int Unused5() override;
  int Unused6() override;
  int Unused7() override;
  int Unused8() override;
  int Unused9() override;
  int Unused10() override;
  int Unused11() override;
  int Unused12() override;
  ZhumuSDK::IMeetingUIController* GetUIController() override;
  int Unused14() override;
  int Unused15() override;
  int Unused16() override;
  int Unused17() override;
  int Unused18() override;
  int Unused19() override;
  ZhumuSDK::IMeetingRecordingController* GetRecordingController() override;

  ~MeetingService() = default;

 private:
  UIController controller_;
  RecordingController recording_;
};

}  // namespace zhumu_standin

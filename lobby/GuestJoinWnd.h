// The guest join window: a logged-in user joins any class by its meeting number under a
// display name of their choice. The class list opens it; the join goes meeting-number request
// -> can-join check (synchronous) -> class-group request -> the meeting driver.
#pragma once

#include <cstdint>
#include <string>

#include "app/Singleton.h"
#include "app/WindowClasses.h"
#include "net/Messages.h"
#include "platform/toolkit/WindowImplBase.h"

struct ImGroupIDResult;
struct MeetingIDFromSaasResult;

class GuestJoinWnd : public platform::WindowImplBase, public Singleton<GuestJoinWnd> {
 public:
  std::u16string GetWindowClassName() const override { return std::u16string(kGuestJoinWndClass); }
  platform::LRESULT HandleMessage(platform::Message& msg) override;
  void InitWindow() override;
  void OnClick(platform::TNotifyUI& msg) override;
  std::u16string GetSkinFile() override { return u"guest_join_wnd.xml"; }
  platform::LRESULT HandleCustomMessage(platform::Message& msg, bool& handled) override;
  void Notify(platform::TNotifyUI& msg) override;

  // The join action ("join.meeting.btn", Enter in the name edit). While a join is on its way
  // (from the meeting-number request to a failure box or the hand-over to the meeting driver)
  // it does nothing, so input that queued up during the synchronous check starts no second join.
  void Join();
  // Enabled: the action colour; disabled: grey. Enabling also ends the join on its way: the
  // meeting driver calls it as the meeting starts, fails or ends.
  void EnableJoinButton(bool enable);

  platform::CControlUI* m_pMeetingIdEdit = nullptr;  // "meeting.id.richedit"
  platform::CControlUI* m_pUserNameEdit = nullptr;   // "meeting.username.richedit"
  platform::CControlUI* m_pCameraOption = nullptr;   // "camera.option"

 private:
  void OnMeetingIdFromSaas(const MeetingIDFromSaasResult& result);
  void OnGuestImGroupId(const ImGroupIDResult& result);
  // Shows the box (caption "提示"), then makes the join button usable again.
  void FailJoin(const std::u16string& text);
  void OnFocusTimer();

  bool m_bJoining = false;
};

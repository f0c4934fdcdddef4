// One meeting the stand-in has joined: its windows, registered with the toolkit as foreign
// windows so that the driver finds, watches and drives them as it would the real SDK's:
// - the main meeting window, class "ZPContentViewWndClass", titled "<branding> - <meeting>";
//   its first child holds the participants' tiles and, along its bottom, the toolbar
//   "ZPControlPanelClass" titled "会议工具栏" (microphone, camera and leave buttons, with room
//   at (175, 0) for a 90 x 53 window of the caller's);
// - the floating windows "ZPFloatVideoWndClass" titled "zFloatVideoWndCls" and "zFloatASWndCls"
//   (popups, hidden until the main window is minimised; their button brings it back);
// - with two monitors and the dual-screen mode on, the second-screen window titled exactly
//   with the branding name.
// Leaving (the leave button, closing the main window, the SDK's clean-up) destroys them all
// and reports status 7. UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zhumu_standin {

struct MeetingWindowsInfo {
  uintptr_t main = 0;
  uintptr_t contentLeft = 0;
  uintptr_t toolbar = 0;
  uintptr_t floatVideo = 0;
  uintptr_t floatShare = 0;
  uintptr_t secondScreen = 0;
};

class MeetingSession {
 public:
  // Opens the windows of meeting `title` for `self` (the own tile, with video unless
  // `videoOff`) and the other participants.
  MeetingSession(const std::u16string& brandingName, const std::u16string& title, std::u16string self,
                 std::vector<std::u16string> others, bool videoOff, bool secondScreen);
  ~MeetingSession();
  MeetingSession(const MeetingSession&) = delete;
  MeetingSession& operator=(const MeetingSession&) = delete;

  MeetingWindowsInfo Windows() const;
  bool MicrophoneOn() const;
  bool CameraOn() const;
  // The names on the tiles, the own one last.
  std::vector<std::u16string> TileNames() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The meeting now open, or null.
MeetingSession* CurrentMeeting();
// Opens a meeting (closing one still open, without a report).
void OpenMeeting(std::unique_ptr<MeetingSession> session);
// Leaves the open meeting: destroys its windows and, when `report`, posts status 7.
void LeaveMeeting(bool report);

}  // namespace zhumu_standin

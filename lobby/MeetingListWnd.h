// The class list: the main window after login. It shows the tenant's classes as cards in start
// order, starts a class from a card up to the meeting driver's login, opens the guest join, the
// class-creation page and the help file, reloads the list, uploads the logs, and logs the user
// out and ends the program when it is closed. It owns the two loading overlays that the meeting
// driver also shows and hides.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "app/MessageNumbers.h"
#include "app/Singleton.h"
#include "app/WindowClasses.h"
#include "lobby/BackLoadingWnd.h"
#include "lobby/JoinLoadingWnd.h"
#include "lobby/MeetingListRules.h"
#include "meeting/Routine.h"
#include "net/Messages.h"
#include "platform/toolkit/ContainerUI.h"
#include "platform/toolkit/TabLayoutUI.h"
#include "platform/toolkit/WindowImplBase.h"

struct ImGroupIDResult;
struct LogSaveResult;
struct MeetingCoverInfo;
struct MeetingListResult;
struct MeetingStartResult;
struct UploadLogResult;

// The class list's own message: the logout request has been sent (wParam 0).
inline constexpr unsigned WM_LOGOUT_SENT = platform::WM_USER + 8;
static_assert(MessageNumbersDistinct({WM_MEETING_LIST, WM_COVER_READY, WM_MEETING_START, WM_SDK_LOGOUT, WM_IM_GROUP_ID,
                                      WM_UPLOAD_LOG, WM_LOG_SAVE, WM_LOGOUT_SENT}),
              "two messages of the class list share a number");

class CMeetingListWnd : public platform::WindowImplBase, public Singleton<CMeetingListWnd> {
 public:
  std::u16string GetWindowClassName() const override { return std::u16string(kMeetingListWndClass); }
  platform::LRESULT HandleMessage(platform::Message& msg) override;
  void OnFinalMessage(platform::HWND window) override;
  ~CMeetingListWnd() override = default;
  void InitWindow() override;
  void OnClick(platform::TNotifyUI& msg) override;
  std::u16string GetSkinFile() override { return u"meeting_list_wnd.xml"; }
  platform::LRESULT OnDestroy(platform::Message& msg, bool& handled) override;
  platform::LRESULT OnSize(platform::Message& msg, bool& handled) override;
  platform::LRESULT HandleCustomMessage(platform::Message& msg, bool& handled) override;

  // The company logo; kept for InitWindow when the window does not exist yet.
  void SetLogoImage(const std::u16string& path);
  // Platform name and nickname of CGlobalData into "client.name" and "name.text".
  void ShowUserInfo();
  // As the login hands over to the class list: the window made if need be, the list asked for,
  // the user's names shown, the window centred and shown.
  void OpenForSession();
  // Rebuilds every card from m_listMeetings, sorted by start time, in as many columns as fit.
  void RefreshMeetingCards();
  // The background of the card's cover control (key + ".cover").
  void SetMeetingCover(const std::u16string& key, const std::u16string& path);
  // Lays both overlays over the window below its top 60 pixels.
  void MoveLoadingWnds();
  // Makes "join.meeting.btn" of this window visible and enabled, if the skin has one.
  void EnableJoinButton();

  bool m_bInitialized = false;
  lobby::MeetingList m_listMeetings;  // the tenant's classes, owned
  std::u16string m_strLogoPath;
  platform::CControlUI* m_pLogoCtrl = nullptr;
  platform::CTabLayoutUI* m_pTabLayout = nullptr;         // "guest.host.tablayout": cards, error, empty
  platform::CContainerUI* m_pMeetingListLayout = nullptr;  // "meeting.list.layout": the card rows
  CJoinLoadingWnd m_joinLoadingWnd;
  CBackLoadingWnd m_backLoadingWnd;

  // Timer of the logout's wait for its request.
  static constexpr unsigned kTimerLogout = 1;
  static constexpr unsigned kLogoutWaitMs = 1000;

 private:
  void OnMeetingList(MeetingListResult& page);
  void OnCoverReady(const MeetingCoverInfo& cover);
  void OnMeetingStart(const MeetingStartResult& result);
  void OnImGroupId(const ImGroupIDResult& result);
  void OnUploadLog(const UploadLogResult& result);
  void OnLogSave(const LogSaveResult& result);
  // The box of a failed can-join or class-group answer: the network text, the expired login, or
  // the refusal.
  void ShowEnterFailure(bool transferFailed, int code, const std::u16string& refusal);
  // "上传日志失败(code)", or the expired-login text for 211.
  void ShowLogFailure(int code);
  void StartMeeting(const std::u16string& buttonName);
  void OpenGuestJoin();
  // The logout question; true when the user confirmed and the logout is on its way.
  bool AskAndLogout();
  void SelectTab(lobby::PageStep::Tab tab);
  // A rebuild unless the window's column count is the one the cards show.
  void RefreshOnResize();
  void AddCard(platform::CContainerUI* row, const MeetingItem& item);
  int ShowBox(const std::u16string& text, unsigned type = platform::MB_OK);

  // Covers fetched in this run, by card key: shown again at once by a rebuild.
  struct FetchedCover {
    std::string url;
    std::u16string path;
  };
  std::map<std::u16string, FetchedCover> m_covers;
  int m_nShownColumns = -1;  // columns of the cards shown; -1 none built
  bool m_bLoggingOut = false;
};

// Queues page 1 of the class list as a new load (pages of an earlier load are then dropped).
void RequestMeetingList();

/*
 * Drives the SDK through a chain of requests whose outcomes arrive later as events. InitSDK ends
 * with an authentication request; when that succeeds, onAuthResult installs the window hook,
 * applies the settings and replays a login or join that was parked because no auth service existed
 * yet. A successful account login runs straight on into Join2NormalUser, while a guest goes
 * through JoinMeeting. The three service pointers double as state: null means not created, so a
 * failed creation puts its pointer back to null, and CleanupSDK takes everything down again.
 */
#include "meeting/Routine.h"

#include <cstdlib>
#include <sys/stat.h>

#include "app/BuildSettings.h"
#include "app/GlobalData.h"
#include "app/IniFile.h"
#include "app/Log.h"
#include "app/TextUtil.h"
#include "meeting/MeetingWindows.h"
#include "platform/os/Folders.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/WindowFunctions.h"
#include "platform/toolkit/WindowHook.h"

using namespace platform;

// A nonzero value also keeps onAuthResult from installing a second hook when authentication
// succeeds again.
int g_hMeetingHook = 0;

// _Exit ends the process at once, without static destructors or atexit handlers, so CleanupSDK
// does not run on this path.
void (*CRoutine::s_endProcess)(int code) = [](int code) { std::_Exit(code); };

namespace {

constexpr const char* kSource = "Routine";
constexpr const char16_t* kCaption = u"提示";
constexpr const char16_t* kEnterFailed = u"进入Tovana失败";
constexpr const char16_t* kMeetingServiceFailed = u"创建会议服务失败";
constexpr const char16_t* kAuthFailed = u"身份验证失败";

// The first-run mark in "appconfig.ini".
constexpr const char16_t* kAppConfig = u"appconfig.ini";
constexpr const char16_t* kDefaultSettingKey = u"app.conf.defaultsetting";
// Beside the user's documents: where the SDK keeps its recordings.
constexpr const char* kRecordingFolder = "/olvex_tovana";

// The icon group of the program, handed to the SDK for its windows.
constexpr uint32_t kIconGroup = 101;

// A wide copy of each build setting the SDK keeps a pointer to for the whole run.
struct SdkTexts {
  std::u16string webDomain = Utf8ToWide(BuildSettings::Get().vendorWebDomain);
  std::u16string supportUrl = Utf8ToWide(BuildSettings::Get().vendorSupportUrl);
  std::u16string key = Utf8ToWide(BuildSettings::Get().sdkKey);
  std::u16string secret = Utf8ToWide(BuildSettings::Get().sdkSecret);
};
// Built once, on first use, and not changed afterwards, so the c_str() pointers that InitSDK
// passes on outlive that call.
const SdkTexts& Texts() {
  static const SdkTexts texts;
  return texts;
}

// Makes `path` a folder (its parents too); true when it is one afterwards.
bool MakeFolder(const std::string& path) {
  struct stat st{};
  // An existing path settles the answer: a plain file of that name gives false.
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const size_t slash = path.find_last_of('/');
  // Parents come first, by recursion: for "/a/b/c" it makes "/a", then "/a/b". The test slash > 0
  // ends the recursion below the root, where the parent would be an empty string.
  if (slash != std::string::npos && slash > 0 && !MakeFolder(path.substr(0, slash))) return false;
  // The second stat covers a folder created by someone else since the first check: mkdir fails
  // then, yet the folder is there.
  return mkdir(path.c_str(), 0700) == 0 || (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
}

}  // namespace

// m_lobby is freed only after this body, so the window code's borrowed pointer is cleared while
// the lobby still exists.
CRoutine::~CRoutine() {
  CleanupSDK();
  SetMeetingWindowsLobby(nullptr);
}

// The driver owns the lobby; the window code gets a borrowed pointer, renewed here with each
// change.
void CRoutine::SetLobby(std::unique_ptr<IMeetingLobby> lobby) {
  m_lobby = std::move(lobby);
  SetMeetingWindowsLobby(m_lobby.get());
}

void CRoutine::ShowBoxOverLogin(const std::u16string& text) {
  MessageBox(m_lobby ? m_lobby->LoginWindow() : 0, text, kCaption, MB_OK);
}

void CRoutine::ShowBoxOverClassList(const std::u16string& text, const std::u16string& caption) {
  MessageBox(m_lobby ? m_lobby->ClassListWindow() : 0, text, caption, MB_OK);
}

void CRoutine::HideLoadingOverlays() {
  if (m_lobby) m_lobby->HideLoadingOverlays();
}

bool CRoutine::InitSDK() {
  MeetingSdkInitRecord init{};
  init.webDomain = Texts().webDomain.c_str();
  init.brandingName = kMeetingBrandingName;
  init.supportUrl = Texts().supportUrl.c_str();
  init.moduleHandle = nullptr;  // no module handle on this platform: the SDK finds the icon itself
  init.iconGroupId = kIconGroup;
  init.smallIconGroupId = kIconGroup;
  init.option1 = 2;
  init.flag = false;
  init.option2 = 5;
  // Zero means success for the SDK calls in this file; the nonzero code goes into the box text.
  if (const int code = Zhumu_InitSDK(&init); code != 0) {
    ShowBoxOverLogin(meeting::InitErrorText(code));
    return false;
  }
  // A success code with a null service counts as a failure too. Login and JoinMeeting test this
  // pointer to tell whether to start the initialisation.
  if (Zhumu_CreateAuthService(&m_pAuthService) != 0 || m_pAuthService == nullptr) {
    m_pAuthService = nullptr;
    ShowBoxOverLogin(u"创建认证服务接口失败");
    return false;
  }
  // The event receiver is registered before SDKAuth, because the outcome comes back through it as
  // onAuthResult.
  if (m_pAuthService->SetEvent(this) != 0) {
    ShowBoxOverLogin(u"设置身份验证服务回调事件失败");
    return false;
  }
  const MeetingSdkAuthRecord auth{Texts().key.c_str(), Texts().secret.c_str()};
  if (m_pAuthService->SDKAuth(&auth) != 0) {
    ShowBoxOverLogin(kAuthFailed);
    return false;
  }
  return true;
}

// Runs at each successful authentication. The setting service is created the first time and
// reused; the first two settings are applied every time, the rest only while the first-run mark is
// not set.
void CRoutine::ApplyDefaultSettings() {
  if (m_pSettingService == nullptr) {
    if (Zhumu_CreateSettingService(&m_pSettingService) != 0 || m_pSettingService == nullptr) {
      m_pSettingService = nullptr;
      ShowBoxOverLogin(u"创建设置服务失败");
      return;
    }
  }
  ZhumuSDK::ISettingService& s = *m_pSettingService;
  if (ZhumuSDK::ISettings8* o = s.GetSettings8()) {
    o->Flag0(true);
    o->Flags2(MeetingSdkFlagRecord{{true, true, true, true, true, false, true, false}}, true);
  }
  // The first-run defaults, marked in the user's own settings file (the program's folder may
  // not be writable, and the defaults would then overwrite the user's choices at every start).
  CIniFile ini(kAppConfig);
  ini.SetSection(u"setting");
  // A missing key reads as empty and counts as due. The rule looks at the first character only, so
  // the cut to 31 does not affect the result.
  if (!meeting::FirstRunDefaultsDue(ini.ReadString(kDefaultSettingKey).substr(0, 31))) return;
  // Each settings group may be null; such a group is skipped and the others are still applied.
  if (ZhumuSDK::ISettings2* o = s.GetSettings2()) {
    o->Flag0(true);
    o->Flag6(true);
    o->Flag8(true);
    o->Flag4(true);
    o->Flag17(false);
    o->Flag10(true);
  }
  if (ZhumuSDK::ISettings4* o = s.GetSettings4()) {
    o->Flag6(true);
    o->Flag16(true);
    o->Flag8(true);
    o->Flag20(true);
    o->Flag10(false);
  }
  if (ZhumuSDK::ISettings3* o = s.GetSettings3()) {
    o->Flag4(true);
    o->Flag12(true);
  }
  if (ZhumuSDK::ISettings7* o = s.GetSettings7()) o->Flag0(true);
  if (ZhumuSDK::ISettings5* o = s.GetSettings5()) {
    const std::string documents = platform::os::GetDocumentsDir();
    const std::string folder = documents + kRecordingFolder;
    // Without a documents folder, or when the recording folder cannot be made, the SDK's recording
    // path is left as it was.
    if (!documents.empty() && MakeFolder(folder)) {
      const std::u16string path = Utf8ToWide(folder);
      o->SetRecordingPath(path.c_str());
    }
  }
  // Written last, after the defaults have been applied. "true" does not start with "f", so the
  // next run returns at the check above; if the write fails, the defaults stay due.
  if (!ini.WriteString(kDefaultSettingKey, u"true")) {
    WriteLog(kLogModule, kSource, __LINE__, 2, "CRoutine::ApplyDefaultSettings, cannot write %s",
             WideToUtf8(ini.Path()).c_str());
  }
}

bool CRoutine::Login(const std::u16string& user, const std::u16string& password) {
  if (m_pAuthService == nullptr) {
    // The credentials are copied into members because the caller's strings may be gone when
    // onAuthResult replays the login.
    m_bPendingLogin = true;
    m_strLoginUser = user;
    m_strLoginPassword = password;
    InitSDK();
    return false;
  }
  MeetingSdkLoginRecord login{};
  login.loginType = 1;
  login.userName = user.c_str();
  login.password = password.c_str();
  login.flag = false;
  // True means only that the request was accepted; the outcome arrives in onLoginResult.
  if (m_pAuthService->Login(&login) == 0) return true;
  HideLoadingOverlays();
  ShowBoxOverClassList(kEnterFailed);
  return false;
}

int CRoutine::MakeMeetingServiceReady() {
  const int code = Zhumu_CreateMeetingService(&m_pMeetingService);
  if (code != 0 || m_pMeetingService == nullptr) {
    m_pMeetingService = nullptr;
    // A null service with code 0 becomes -1, so that 0 keeps meaning a usable service.
    return code != 0 ? code : -1;
  }
  m_pMeetingService->SetEvent(this);
  if (ZhumuSDK::IMeetingRecordingController* recording = m_pMeetingService->GetRecordingController()) {
    recording->SetEvent(this);
  }
  return 0;
}

bool CRoutine::JoinMeeting(uint64_t meetingNumber, const std::u16string& displayName) {
  if (m_pAuthService == nullptr) {
    // Parks the join for onAuthResult and disables the guest's join meanwhile. The false returned
    // here means "not yet", not a refusal.
    m_nJoinMeetingNumber = meetingNumber;
    m_strJoinDisplayName = displayName;
    m_bPendingJoin = true;
    if (m_lobby) m_lobby->EnableGuestJoin(false);
    InitSDK();
    return false;
  }
  if (m_pMeetingService == nullptr && MakeMeetingServiceReady() != 0) {
    ShowBoxOverLogin(kMeetingServiceFailed);
    if (m_lobby) m_lobby->EnableGuestJoin(true);
    return false;
  }
  if (ZhumuSDK::IMeetingUIController* controller = m_pMeetingService->GetUIController()) controller->SetOption9(0);
  if (m_pSettingService != nullptr) {
    // Video off unless the guest chose the camera.
    if (ZhumuSDK::ISettings4* video = m_pSettingService->GetSettings4()) {
      // The flag is the inverse of the choice: camera chosen gives false, and not chosen, or no
      // lobby, gives true.
      video->Flag10(!(m_lobby && m_lobby->GuestChoseCamera()));
    }
  }
  // Disabled while the join is under way; a refusal below enables it again, otherwise the
  // meeting's status events do.
  if (m_lobby) m_lobby->EnableGuestJoin(false);
  MeetingSdkJoinRecord join{};
  join.userType = kMeetingSdkUserGuest;
  join.meetingNumber = meetingNumber;
  join.displayName = displayName.c_str();
  const int code = m_pMeetingService->Join(&join);
  if (code != 0) {
    // Nothing will come back for this join: the guest may try again.
    WriteLog(kLogModule, kSource, __LINE__, 2, "CRoutine::JoinMeeting, errCode = %d", code);
    if (m_lobby) m_lobby->EnableGuestJoin(true);
  }
  return code == 0;
}

// Called from onLoginResult once the account is logged in. m_nJoinMeetingNumber must be set by
// then; no number is passed in.
bool CRoutine::Join2NormalUser() {
  if (const int err = m_pMeetingService == nullptr ? MakeMeetingServiceReady() : 0; err != 0) {
    WriteLog(kLogModule, kSource, __LINE__, 2, "CRoutine::Join2NormalUser, err = %d", err);
    HideLoadingOverlays();
    ShowBoxOverClassList(kMeetingServiceFailed);
    OnHostJoinFailed();
    return false;
  }
  if (ZhumuSDK::IMeetingUIController* controller = m_pMeetingService->GetUIController()) controller->SetOption9(0);
  MeetingSdkJoinRecord join{};
  join.userType = kMeetingSdkUserAccount;
  join.meetingNumber = m_nJoinMeetingNumber;
  // A local copy keeps the text behind displayName alive through the Join call.
  const std::u16string nickName = Singleton<CGlobalData>::GetInstance()->m_strNickName;
  join.displayName = nickName.c_str();
  const int code = m_pMeetingService->Join(&join);
  if (code != 0) {
    WriteLog(kLogModule, kSource, __LINE__, 2, "CRoutine::Join2NormalUser, errCode = %d", code);
    HideLoadingOverlays();
    ShowBoxOverClassList(kEnterFailed);
    OnHostJoinFailed();
  }
  return code == 0;
}

void CRoutine::OnHostJoinFailed() {
  // The meeting account is logged in for a meeting that will not come: the class list logs it
  // out, so the user is not taken for a host later.
  if (!Singleton<CGlobalData>::GetInstance()->m_bSdkLogin) return;
  // Posted rather than sent, so the failing join unwinds before the class list reacts. m_bSdkLogin
  // stays true until onLogout clears it.
  if (m_lobby && m_lobby->ClassListWindow() != 0) PostMessage(m_lobby->ClassListWindow(), WM_SDK_LOGOUT);
}

// False as well before the setting service exists, that is, before the first successful
// authentication.
bool CRoutine::IsDualScreenEnabled() {
  if (m_pSettingService == nullptr) return false;
  ZhumuSDK::ISettings2* general = m_pSettingService->GetSettings2();
  return general != nullptr && general->IsDualScreenModeOn();
}

void CRoutine::onAuthResult(int result) {
  if (result != 0) {
    ShowBoxOverLogin(kAuthFailed);
    s_endProcess(0);
    // Needed for a replaced s_endProcess that returns: a refused authentication must not go on to
    // the hook and the settings.
    return;
  }
  if (g_hMeetingHook == 0) g_hMeetingHook = InstallWindowHook(MeetingWndHookProc);
  ApplyDefaultSettings();
  if (m_pSettingService != nullptr) {
    if (ZhumuSDK::ISettings2* general = m_pSettingService->GetSettings2()) {
      // Set after every authentication, so these two hold even when the first-run defaults were
      // skipped.
      general->Flag0(true);
      general->Flag10(true);
    }
  }
  if (m_bPendingLogin) {
    // Cleared before the replay, so a later authentication does not repeat the login.
    m_bPendingLogin = false;
    Login(m_strLoginUser, m_strLoginPassword);
  }
  if (m_bPendingJoin) {
    m_bPendingJoin = false;
    JoinMeeting(m_nJoinMeetingNumber, m_strJoinDisplayName);
  }
}

void CRoutine::onLoginResult(int status, int) {
  if (status == 2) {
    // Set before the join, because OnHostJoinFailed asks for the logout only when this flag is
    // true.
    Singleton<CGlobalData>::GetInstance()->m_bSdkLogin = true;
    Join2NormalUser();
  } else if (status == 3) {
    HideLoadingOverlays();
    ShowBoxOverClassList(kEnterFailed);
  }
}

void CRoutine::onLogout() {
  Singleton<CGlobalData>::GetInstance()->m_bSdkLogin = false;
  HideLoadingOverlays();
  WriteLog(kLogModule, kSource, __LINE__, 4, "CRoutine::onLogout");
}

void CRoutine::onRecordingFlagChanged(int value) { m_nRecordingFlag = value; }

// The hook goes first, so its callback no longer runs while the services are destroyed, and the
// SDK itself goes last. A repeated call skips whatever is already null or 0 but still calls
// Zhumu_CleanUPSDK.
void CRoutine::CleanupSDK() {
  if (g_hMeetingHook != 0) {
    RemoveWindowHook(g_hMeetingHook);
    g_hMeetingHook = 0;
  }
  if (m_pAuthService != nullptr) {
    Zhumu_DestroyAuthService(m_pAuthService);
    m_pAuthService = nullptr;
  }
  if (m_pSettingService != nullptr) {
    Zhumu_DestroySettingService(m_pSettingService);
    m_pSettingService = nullptr;
  }
  if (m_pMeetingService != nullptr) {
    Zhumu_DestroyMeetingService(m_pMeetingService);
    m_pMeetingService = nullptr;
  }
  Zhumu_CleanUPSDK();
}

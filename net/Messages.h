// Result messages that the request worker and the download queue post to windows, and the
// window class names by which a worker finds its receiver. Numbers count from WM_USER per
// receiving window, so one number means different things to different windows.
#pragma once

#include <string_view>

#include "platform/toolkit/WindowMessage.h"

// Window class names of the receivers (looked up with platform::FindWindowByClass).
inline constexpr std::u16string_view kStartWndClass = u"StartWnd";
inline constexpr std::u16string_view kTenantsWndClass = u"TenantsWnd";
inline constexpr std::u16string_view kMeetingListWndClass = u"MeetingListWnd";
inline constexpr std::u16string_view kGuestJoinWndClass = u"GuestJoinWnd";
inline constexpr std::u16string_view kLiveMsgWndClass = u"LiveMsgWnd";

// Login window ("StartWnd").
inline constexpr unsigned WM_LOGO_READY = platform::WM_USER + 3;                  // std::u16string path
inline constexpr unsigned WM_COMPANY_INFO = platform::WM_USER + 4;                // CompanyInfoResult
inline constexpr unsigned WM_SEND_VERIFICATION_CODE = platform::WM_USER + 6;      // SendVerificationCodeResult
inline constexpr unsigned WM_USER_HAS_LOGIN = platform::WM_USER + 7;              // UserHasLoginResult
inline constexpr unsigned WM_LOGIN_BY_VERIFICATION_CODE = platform::WM_USER + 8;  // LoginResult
inline constexpr unsigned WM_LOGIN_BY_PWD = platform::WM_USER + 9;                // LoginResult
inline constexpr unsigned WM_USER_SIG = platform::WM_USER + 10;                   // UserSigResult
inline constexpr unsigned WM_SASS_USER_INFO = platform::WM_USER + 11;             // SassUserInfoResult
inline constexpr unsigned WM_LOGOUT = platform::WM_USER + 12;                     // LogoutResult, or none
inline constexpr unsigned WM_UPDATE_INFO = platform::WM_USER + 13;                // UpdateInfoResult

// Tenant window ("TenantsWnd").
inline constexpr unsigned WM_DOMAIN_EXIST = platform::WM_USER + 1;       // DomainExistResult
inline constexpr unsigned WM_TENANT_LOGO_READY = platform::WM_USER + 3;  // TenantLogoInfo

// Class list ("MeetingListWnd").
inline constexpr unsigned WM_MEETING_LIST = platform::WM_USER + 1;   // MeetingListResult
inline constexpr unsigned WM_COVER_READY = platform::WM_USER + 2;    // MeetingCoverInfo
inline constexpr unsigned WM_MEETING_START = platform::WM_USER + 3;  // MeetingStartResult
inline constexpr unsigned WM_IM_GROUP_ID = platform::WM_USER + 5;    // ImGroupIDResult
inline constexpr unsigned WM_LOG_SAVE = platform::WM_USER + 7;       // LogSaveResult

// Guest window ("GuestJoinWnd").
inline constexpr unsigned WM_MEETING_ID_FROM_SAAS = platform::WM_USER + 1;  // MeetingIDFromSaasResult
inline constexpr unsigned WM_GUEST_IM_GROUP_ID = platform::WM_USER + 2;     // ImGroupIDResult

// Chat history pane ("LiveMsgWnd").
inline constexpr unsigned WM_IM_HISTORY_MSG = platform::WM_USER + 2;  // ImHistoryMsgResult

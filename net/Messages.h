// Result messages that the request worker and the download queue post to windows. A worker
// finds its receiver by the window's class name (app/WindowClasses.h). Numbers count from
// WM_USER per receiving window, so one number means different things to different windows;
// the window that also has messages of its own checks all of them together (see
// app/MessageNumbers.h), the others are checked here.
#pragma once

#include "app/MessageNumbers.h"
#include "app/WindowClasses.h"
#include "platform/toolkit/WindowMessage.h"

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
inline constexpr unsigned WM_UPLOAD_LOG = platform::WM_USER + 6;     // UploadLogResult
inline constexpr unsigned WM_LOG_SAVE = platform::WM_USER + 7;       // LogSaveResult

// Guest window ("GuestJoinWnd").
inline constexpr unsigned WM_MEETING_ID_FROM_SAAS = platform::WM_USER + 1;  // MeetingIDFromSaasResult
inline constexpr unsigned WM_GUEST_IM_GROUP_ID = platform::WM_USER + 2;     // ImGroupIDResult

// Chat history pane ("LiveMsgWnd").
inline constexpr unsigned WM_IM_HISTORY_MSG = platform::WM_USER + 2;  // ImHistoryMsgResult

static_assert(MessageNumbersDistinct({WM_MEETING_LIST, WM_COVER_READY, WM_MEETING_START, WM_IM_GROUP_ID, WM_UPLOAD_LOG,
                                      WM_LOG_SAVE}),
              "two messages of the class list share a number");
static_assert(MessageNumbersDistinct({WM_MEETING_ID_FROM_SAAS, WM_GUEST_IM_GROUP_ID}),
              "two messages of the guest window share a number");

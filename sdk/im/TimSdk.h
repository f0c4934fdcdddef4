/* The IM SDK: a C interface whose parameters and results are UTF-8 JSON texts.
 *
 * Calls return 0 when the request was accepted; the result then arrives once through the
 * callback, on the library's own thread. See README.md in this folder for the contract. */
#ifndef OLVEX_TIM_SDK_H
#define OLVEX_TIM_SDK_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TIM_API __attribute__((visibility("default")))

/* Conversation types. */
enum TIMConvType {
  kTIMConv_Group = 2,
};

/* Result codes: 0 success, 10021 and 10013 as the group calls report them, the rest failures. */
enum TIMResultCode {
  TIM_SUCC = 0,
  TIM_ERR_NOT_INITIALISED = -1,   /* TIMInit has not succeeded */
  TIM_ERR_NOT_LOGGED_IN = -2,     /* the call needs a login */
  TIM_ERR_JSON = -3,              /* a JSON parameter is not what the call reads */
  TIM_ERR_PARAMETER = -4,         /* an id, type or callback that the call cannot take */
  TIM_ERR_BUSY = -5,              /* a login while logged in or logging in */
  TIM_ERR_GROUP_EXISTS = 10021,   /* group create: the group exists already */
  TIM_ERR_ALREADY_MEMBER = 10013, /* group join: the user is a member already */
  TIM_ERR_LOGIN_REFUSED = 70001,  /* the server refused the user id or signature */
  TIM_ERR_CONNECTION = 70002,     /* no connection to the server, or it was lost */
  TIM_ERR_TIMEOUT = 70003,        /* no answer within the call's bound (a send: 10 s) */
  TIM_ERR_CANCELLED = 70004,      /* ended by TIMLogout or TIMUninit before its answer */
};

/* Result of a request: code, description, further JSON (may be empty), the caller's pointer. */
typedef void (*TIMCommCallback)(int32_t code, const char* desc, const char* json_params,
                                const void* user_data);
/* New messages: a JSON array of message objects. */
typedef void (*TIMRecvNewMsgCallback)(const char* json_msg_array, const void* user_data);

/* json_sdk_config: {"sdk_config_log_file_path": F, "sdk_config_config_file_path": F}. */
TIM_API int TIMInit(uint64_t sdk_app_id, const char* json_sdk_config);
/* Ends every request (failed callbacks first), the connection and the library's thread; no
 * callback runs after it returns. Refused (TIM_ERR_BUSY) from inside a callback. */
TIM_API int TIMUninit(void);
TIM_API const char* TIMGetSDKVersion(void);

TIM_API int TIMLogin(const char* user_id, const char* user_sig, TIMCommCallback cb,
                     const void* user_data);
/* No new-message callback runs once it returned; requests still open fail before cb. */
TIM_API int TIMLogout(TIMCommCallback cb, const void* user_data);

/* json_group_create_param keys: "create_group_param_group_id", "create_group_param_group_type",
 * "create_group_param_group_name", "create_group_param_notification",
 * "create_group_param_introduction", "create_group_param_face_url",
 * "create_group_param_max_member_num", "create_group_param_add_option". */
TIM_API int TIMGroupCreate(const char* json_group_create_param, TIMCommCallback cb,
                           const void* user_data);
TIM_API int TIMGroupJoin(const char* group_id, const char* hello_msg, TIMCommCallback cb,
                         const void* user_data);

TIM_API int TIMConvCreate(const char* conv_id, enum TIMConvType conv_type, TIMCommCallback cb,
                          const void* user_data);
TIM_API int TIMConvDelete(const char* conv_id, enum TIMConvType conv_type, TIMCommCallback cb,
                          const void* user_data);

/* Message: {"message_elem_array": [{"elem_type": 0, "text_elem_content": T} |
 *   {"elem_type": 6, "face_elem_buf": CODE, "face_elem_index": N}, ...]}.
 * Received messages carry "message_conv_id", "message_elem_array" and
 * "message_sender_profile" {"user_profile_nick_name": NICK}; own messages are not received. */
TIM_API int TIMMsgSendNewMsg(const char* conv_id, enum TIMConvType conv_type,
                             const char* json_msg_param, TIMCommCallback cb,
                             const void* user_data);

/* One receive callback at a time; adding replaces it. Once Remove returned (with the callback
 * that is set) the callback is not running and is not called again. */
TIM_API void TIMAddRecvNewMsgCallback(TIMRecvNewMsgCallback cb, const void* user_data);
TIM_API void TIMRemoveRecvNewMsgCallback(TIMRecvNewMsgCallback cb);

#ifdef __cplusplus
}
#endif

#endif /* OLVEX_TIM_SDK_H */

// The IM wrapper: one object over the IM SDK (sdk/im, TimSdk.h). The login window initialises
// it once per run; the meeting driver gives it the class group and logs it in when a class is
// entered, which starts the chain login -> create group -> join -> conversation -> receiving,
// and stops it when the class ends. The input bar sends through it; every received message of
// the class group is posted to the history pane as WM_IM_NEW_MSG.
//
// Threads: Init, SetGroupId, Login, RemoveRecvNewMsgCallback, DeleteConversation, Logout and
// SendNewMsg run on the UI thread; the on* callbacks run on the SDK's thread and touch no window
// (they post, looking the pane up by its class, never creating it).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "app/Singleton.h"
#include "platform/toolkit/WindowMessage.h"
#include "sdk/im/TimSdk.h"

// To the chat history pane (CLiveMsgWnd): one received message; the record is an ImNewMsg,
// taken with Message::Take<ImNewMsg>() (a record not taken is freed with the message).
inline constexpr unsigned WM_IM_NEW_MSG = platform::WM_USER + 3;

struct ImNewMsg {
  std::u16string nickName;
  std::u16string text;  // faces stand as their codes, "[微笑]"
};

class CTim : public Singleton<CTim> {
 public:
  CTim() = default;
  ~CTim();  // TIMUninit: no callback runs after it
  CTim(const CTim&) = delete;
  CTim& operator=(const CTim&) = delete;

  // TIMInit with the log folder; on failure a box over the login window and false.
  bool Init();
  bool IsInitialized() const { return m_bInit; }

  // The class's IM group, set before Login.
  void SetGroupId(const std::string& groupId);
  std::string GroupId() const;

  // Entering a class: TIMLogin, and on its success the rest of the chain.
  void Login();
  void CreateGroup();
  void JoinGroup();
  void CreateConversation();

  // Leaving a class, in this order.
  void RemoveRecvNewMsgCallback();
  void DeleteConversation();
  void Logout();
  // From Login to the removal of the receive callback.
  bool InClass() const { return m_bInClass; }

  // Sends `text` (faces as their codes) to the class group CGlobalData::m_strImGroupId with
  // TIMMsgSendNewMsg. Returns its result: when 0, `cb(code, desc, json, userData)` runs exactly
  // once on the SDK's thread, at the latest 10 s later (with a failure code when no answer
  // came); when non-zero, never.
  int SendNewMsg(const std::u16string& text, TIMCommCallback cb, const void* userData = nullptr);

  // The message JSON of a text whose faces stand as codes: {"message_elem_array": [...]},
  // text elements {"elem_type":0,"text_elem_content"} and, for codes the emoji table holds,
  // face elements {"elem_type":6,"face_elem_buf","face_elem_index"}.
  static std::string BuildMsgJson(const std::u16string& text);
  // The messages of `groupId` in a received JSON array, in order, each with its elements of
  // type 0 and 6 joined into one text; messages that join to nothing are left out. Anything
  // that is not such an array gives none.
  static std::vector<ImNewMsg> ParseRecvMsgs(std::string_view json, std::string_view groupId);

  // The SDK's callbacks (its thread).
  static void onLogin(int32_t code, const char* desc, const char* json, const void* userData);
  static void onCreateGroup(int32_t code, const char* desc, const char* json, const void* userData);
  static void onJoinGroup(int32_t code, const char* desc, const char* json, const void* userData);
  static void onCreateConversation(int32_t code, const char* desc, const char* json, const void* userData);
  static void onDeleteConversation(int32_t code, const char* desc, const char* json, const void* userData);
  static void onLogout(int32_t code, const char* desc, const char* json, const void* userData);
  static void onRecvNewMsg(const char* json, const void* userData);

 private:
  bool m_bInit = false;
  mutable std::mutex m_groupMutex;  // the callbacks read the group on the SDK's thread
  std::string m_strGroupId;
  // Between Login and the removal of the receive callback: a chain step that comes late,
  // after the class ended, does not start receiving again.
  std::atomic<bool> m_bInClass{false};
};

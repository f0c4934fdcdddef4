/*
 * Runs the IM SDK's asynchronous calls as a chain in which each successful callback starts the
 * next step of entering a class. A call's return value tells only whether the request was
 * accepted; the outcome comes in the matching callback, which finds the object through Peek. A
 * failure is logged and ends the chain there, without a retry. The group id and the in-class flag
 * are shared between the UI thread and the SDK's thread, hence the mutex and the atomic. Messages
 * leave as JSON built from text with face codes, and received JSON is turned back into such text
 * and posted to the history pane.
 */
#include "chat/TIM.h"

#include <memory>
#include <utility>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "app/GlobalData.h"
#include "app/Log.h"
#include "app/PathUtil.h"
#include "app/TextUtil.h"
#include "app/WindowClasses.h"
#include "chat/FaceCode.h"
#include "platform/toolkit/MessageBox.h"

namespace {

constexpr const char* kSource = "TIM";

// "%s" of a failed callback: the code, a colon and the SDK's description.
std::string CodeAndDesc(int32_t code, const char* desc) {
  // A null description is replaced by "", as appending a null pointer to a string is undefined.
  return std::to_string(code) + ":" + (desc != nullptr ? desc : "");
}

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

void Key(Writer& w, const char* key) { w.Key(key); }
// Passes the length along, so text with a null character inside is written whole.
void Text(Writer& w, const std::string& s) { w.String(s.data(), static_cast<rapidjson::SizeType>(s.size())); }

void TextElem(Writer& w, std::u16string_view text) {
  w.StartObject();
  Key(w, "elem_type");
  w.Int(0);
  Key(w, "text_elem_content");
  Text(w, WideToUtf8(text));
  w.EndObject();
}

// Null for a missing key and also for a value that is no object. The type test must come first,
// because FindMember may be called on objects only; it lets the parser below walk received data of
// any shape.
const rapidjson::Value* Member(const rapidjson::Value& v, const char* key) {
  if (!v.IsObject()) return nullptr;
  auto it = v.FindMember(key);
  return it == v.MemberEnd() ? nullptr : &it->value;
}

// A key that is missing or not a string counts as empty.
std::string_view StringOf(const rapidjson::Value& v, const char* key) {
  const auto* m = Member(v, key);
  if (m == nullptr || !m->IsString()) return {};
  // The view points into the parsed document and is valid only as long as that document lives.
  return {m->GetString(), m->GetStringLength()};
}

// A key that is missing or not an integer counts as 0.
int IntOf(const rapidjson::Value& v, const char* key) {
  const auto* m = Member(v, key);
  return m != nullptr && m->IsInt() ? m->GetInt() : 0;
}

}  // namespace

CTim::~CTim() {
  // Runs only after a successful Init, so an SDK that was never started is not shut down.
  if (m_bInit) TIMUninit();
}

bool CTim::Init() {
  rapidjson::StringBuffer buf;
  Writer w(buf);
  const std::string folder = WideToUtf8(GetLogsInteractDir());
  w.StartObject();
  Key(w, "sdk_config_log_file_path");
  Text(w, folder);
  Key(w, "sdk_config_config_file_path");
  Text(w, folder);
  w.EndObject();

  const int code = TIMInit(Singleton<CGlobalData>::GetInstance()->m_nImSdkAppId, buf.GetString());
  if (code != 0) {
    WriteLog(kLogModule, kSource, __LINE__, 4, "IM TIMInit code:%d", code);
    platform::MessageBox(platform::FindWindowByClass(kStartWndClass), u"IM服务初始化失败", u"提示", platform::MB_OK);
    return false;
  }
  // Set only on success; the destructor and IsInitialized depend on it.
  m_bInit = true;
  WriteLog(kLogModule, kSource, __LINE__, 4, "IM SDK Version :%s", TIMGetSDKVersion());
  return true;
}

void CTim::SetGroupId(const std::string& groupId) {
  std::lock_guard<std::mutex> lock(m_groupMutex);
  m_strGroupId = groupId;
}

// Returns a copy made under the lock, so a callback keeps a stable value even if SetGroupId runs
// meanwhile.
std::string CTim::GroupId() const {
  std::lock_guard<std::mutex> lock(m_groupMutex);
  return m_strGroupId;
}

// --- entering a class ------------------------------------------------------------------------

void CTim::Login() {
  const CGlobalData* g = Singleton<CGlobalData>::GetInstance();
  // Set before the request goes out, because the callbacks run on another thread and the last step
  // of the chain tests this flag.
  m_bInClass = true;
  const int code = TIMLogin(g->m_strUserId.c_str(), g->m_strUserSig.c_str(), &CTim::onLogin, nullptr);
  // A code of 0 here means the request was taken; whether the login worked is known in onLogin.
  if (code != 0) WriteLog(kLogModule, kSource, __LINE__, 4, "IM login error: code:%d", code);
  else WriteLog(kLogModule, kSource, __LINE__, 4, "IM login success");
}

void CTim::onLogin(int32_t code, const char* desc, const char*, const void*) {
  if (code != 0) {
    WriteLog(kLogModule, kSource, __LINE__, 4, "IM login callback error: %s", CodeAndDesc(code, desc).c_str());
    return;
  }
  WriteLog(kLogModule, kSource, __LINE__, 4, "IM login callback success");
  // Peek may give null, in which case the chain ends here.
  if (CTim* tim = Singleton<CTim>::Peek()) tim->CreateGroup();
}

// Asks for the group on every entry, whether it exists or not; onCreateGroup sorts out the two
// cases.
void CTim::CreateGroup() {
  rapidjson::StringBuffer buf;
  Writer w(buf);
  w.StartObject();
  Key(w, "create_group_param_group_id");
  Text(w, GroupId());
  Key(w, "create_group_param_group_type");
  w.Int(0);
  Key(w, "create_group_param_group_name");
  w.String("group name");
  Key(w, "create_group_param_notification");
  w.String("group notification");
  Key(w, "create_group_param_introduction");
  w.String("group introduction");
  Key(w, "create_group_param_face_url");
  w.String("group face url");
  Key(w, "create_group_param_max_member_num");
  w.Int(2000);
  Key(w, "create_group_param_add_option");
  w.Int(2);
  w.EndObject();
  const int code = TIMGroupCreate(buf.GetString(), &CTim::onCreateGroup, nullptr);
  if (code != 0) WriteLog(kLogModule, kSource, __LINE__, 4, "IM create group error: code:%d", code);
  else WriteLog(kLogModule, kSource, __LINE__, 4, "IM create group success");
}

void CTim::onCreateGroup(int32_t code, const char* desc, const char*, const void*) {
  // A group that already exists counts as success: whoever enters after its creation gets this
  // code and still has to go on to the join.
  if (code != 0 && code != TIM_ERR_GROUP_EXISTS) {
    WriteLog(kLogModule, kSource, __LINE__, 4, "IM group callback failed: %s", CodeAndDesc(code, desc).c_str());
    return;
  }
  WriteLog(kLogModule, kSource, __LINE__, 4, "IM create group callback success");
  if (CTim* tim = Singleton<CTim>::Peek()) tim->JoinGroup();
}

void CTim::JoinGroup() {
  // The temporary copy of the id lives until the call returns, so its pointer is valid for the
  // length of the call.
  const int code = TIMGroupJoin(GroupId().c_str(), "", &CTim::onJoinGroup, nullptr);
  if (code != 0) WriteLog(kLogModule, kSource, __LINE__, 4, "IM join group error: code:%d", code);
  else WriteLog(kLogModule, kSource, __LINE__, 4, "IM join group success");
}

void CTim::onJoinGroup(int32_t code, const char* desc, const char*, const void*) {
  // Being a member already, for example after entering the same class a second time, is as good as
  // having joined, so the chain goes on.
  if (code != 0 && code != TIM_ERR_ALREADY_MEMBER) {
    WriteLog(kLogModule, kSource, __LINE__, 4, "IM join group failed: %s", CodeAndDesc(code, desc).c_str());
    return;
  }
  WriteLog(kLogModule, kSource, __LINE__, 4, "IM join group callback success");
  if (CTim* tim = Singleton<CTim>::Peek()) tim->CreateConversation();
}

void CTim::CreateConversation() {
  const int code = TIMConvCreate(GroupId().c_str(), kTIMConv_Group, &CTim::onCreateConversation, nullptr);
  if (code != 0) WriteLog(kLogModule, kSource, __LINE__, 4, "IM createConversation error: code:%d", code);
  else WriteLog(kLogModule, kSource, __LINE__, 4, "IM createConversation success");
}

void CTim::onCreateConversation(int32_t code, const char* desc, const char*, const void*) {
  if (code != 0) {
    WriteLog(kLogModule, kSource, __LINE__, 4, "IM onCreateConversation failed: %s", CodeAndDesc(code, desc).c_str());
    return;
  }
  WriteLog(kLogModule, kSource, __LINE__, 4, "IM onCreateConversation success");
  // A chain that finishes after the class ended does not start receiving again.
  CTim* tim = Singleton<CTim>::Peek();
  // The flag is read at this moment and not when the chain began, since the class may have ended
  // while the requests were under way.
  if (tim != nullptr && tim->m_bInClass) TIMAddRecvNewMsgCallback(&CTim::onRecvNewMsg, nullptr);
}

// --- leaving a class -------------------------------------------------------------------------

void CTim::RemoveRecvNewMsgCallback() {
  // Cleared before the removal: in the other order, a chain step finishing between the two lines
  // would still see the class as running and register again.
  m_bInClass = false;
  TIMRemoveRecvNewMsgCallback(&CTim::onRecvNewMsg);
}

void CTim::DeleteConversation() {
  // Still needs the id of the class being left, so SetGroupId for another class must come after
  // this call.
  const int code = TIMConvDelete(GroupId().c_str(), kTIMConv_Group, &CTim::onDeleteConversation, nullptr);
  if (code != 0) WriteLog(kLogModule, kSource, __LINE__, 4, "IM deleteConversation code:%d", code);
  else WriteLog(kLogModule, kSource, __LINE__, 4, "IM deleteConversation success");
}

void CTim::onDeleteConversation(int32_t code, const char* desc, const char*, const void*) {
  if (code != 0) WriteLog(kLogModule, kSource, __LINE__, 4, "IM onDeleteConversation %s", CodeAndDesc(code, desc).c_str());
  else WriteLog(kLogModule, kSource, __LINE__, 4, "IM onDeleteConversation");
}

void CTim::Logout() {
  const int code = TIMLogout(&CTim::onLogout, nullptr);
  if (code != 0) WriteLog(kLogModule, kSource, __LINE__, 4, "IM logout error: code:%d", code);
  else WriteLog(kLogModule, kSource, __LINE__, 4, "IM logout success");
}

void CTim::onLogout(int32_t code, const char* desc, const char*, const void*) {
  if (code != 0) WriteLog(kLogModule, kSource, __LINE__, 4, "IM logout callback error: %s", CodeAndDesc(code, desc).c_str());
  else WriteLog(kLogModule, kSource, __LINE__, 4, "IM logout callback success");
}

// --- messages --------------------------------------------------------------------------------

std::string CTim::BuildMsgJson(const std::u16string& text) {
  const CGlobalData* g = Singleton<CGlobalData>::GetInstance();
  rapidjson::StringBuffer buf;
  Writer w(buf);
  w.StartObject();
  Key(w, "message_elem_array");
  w.StartArray();
  const std::u16string_view all(text);
  const auto codes = FindFaceCodes(all);
  // Text without codes becomes a single element, even when it is empty, so the array always has at
  // least one.
  if (codes.empty()) {
    TextElem(w, all);
  } else {
    size_t rest = 0;
    for (const FaceCodeMatch& m : codes) {
      // Skipped when a code starts right at `rest`, which avoids empty text elements between
      // neighbouring faces.
      if (m.pos > rest) TextElem(w, all.substr(rest, m.pos - rest));
      const std::u16string code(all.substr(m.pos, m.len));
      EmojiInfo face;
      if (g->FindEmojiByCode(code, face)) {
        w.StartObject();
        Key(w, "elem_type");
        w.Int(6);
        Key(w, "face_elem_buf");
        // The code travels with the face index because the receiving side rebuilds the text from
        // this field and does not read the index.
        Text(w, WideToUtf8(code));
        Key(w, "face_elem_index");
        w.Int(face.imFaceIndex);
        w.EndObject();
      } else {
        // Something in brackets that is no known face is sent as ordinary text, so nothing the
        // user typed is lost.
        TextElem(w, code);
      }
      rest = m.pos + m.len;
    }
    if (rest < all.size()) TextElem(w, all.substr(rest));
  }
  w.EndArray();
  w.EndObject();
  return std::string(buf.GetString(), buf.GetSize());
}

int CTim::SendNewMsg(const std::u16string& text, TIMCommCallback cb, const void* userData) {
  const std::string json = BuildMsgJson(text);
  // The target is read from CGlobalData, while ParseRecvMsgs is given GroupId(); both have to name
  // the same group for sending and receiving to meet.
  return TIMMsgSendNewMsg(Singleton<CGlobalData>::GetInstance()->m_strImGroupId.c_str(), kTIMConv_Group,
                          json.c_str(), cb, userData);
}

// Skips whatever does not fit, one message or element at a time, so a malformed entry does not
// cost the others. A text "hi", a face "[微笑]" and a text "!" join to "hi[微笑]!", the reverse of
// BuildMsgJson.
std::vector<ImNewMsg> CTim::ParseRecvMsgs(std::string_view json, std::string_view groupId) {
  std::vector<ImNewMsg> out;
  // Needed because a message without a conversation id reads as an empty one and would match an
  // empty group.
  if (groupId.empty()) return out;
  rapidjson::Document doc;
  // Invalid UTF-8 counts as a parse error, and the iterative mode keeps deeply nested input from
  // using up the call stack. The explicit size means the view need not end in a null.
  doc.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag>(json.data(), json.size());
  if (doc.HasParseError() || !doc.IsArray()) return out;
  for (const auto& msg : doc.GetArray()) {
    if (StringOf(msg, "message_conv_id") != groupId) continue;
    const auto* elems = Member(msg, "message_elem_array");
    if (elems == nullptr || !elems->IsArray()) continue;
    std::string joined;
    for (const auto& e : elems->GetArray()) {
      // An element without a type reads as 0 and is treated as text; if it has no content either,
      // it adds nothing.
      const int type = IntOf(e, "elem_type");
      if (type == 0) joined += StringOf(e, "text_elem_content");
      else if (type == 6) joined += StringOf(e, "face_elem_buf");
    }
    if (joined.empty()) continue;
    std::string_view nick;
    if (const auto* profile = Member(msg, "message_sender_profile")) nick = StringOf(*profile, "user_profile_nick_name");
    // Both strings are converted into their own storage here, before the document that `nick`
    // points into goes away.
    out.push_back(ImNewMsg{Utf8ToWide(nick), Utf8ToWide(joined)});
  }
  return out;
}

void CTim::onRecvNewMsg(const char* json, const void*) {
  CTim* tim = Singleton<CTim>::Peek();
  if (tim == nullptr || json == nullptr) return;
  // The loop owns the returned messages, so each can be moved into its record without a copy.
  for (ImNewMsg& m : ParseRecvMsgs(json, tim->GroupId())) {
    // Looked up, never created: a worker makes no window object. No pane, no message.
    const platform::HWND pane = platform::FindWindowByClass(kLiveMsgWndClass);
    // The pane is looked up again for each message, as it may be closed while a batch is being
    // handed over.
    if (pane == 0) continue;
    platform::PostRecord(pane, WM_IM_NEW_MSG, std::make_unique<ImNewMsg>(std::move(m)));
  }
}

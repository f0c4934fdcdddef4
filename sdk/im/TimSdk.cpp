// The C interface: checks each call's arguments and hands it to the one session.
#include "sdk/im/TimSdk.h"

#include <mosquitto.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "sdk/im/ImClient.h"
#include "sdk/im/ImWire.h"

using olvex::im::ImClient;

namespace {

// Guards g_client. TIMInit holds it from its check to the assignment, so two concurrent calls
// cannot both create a session.
std::mutex g_mutex;
std::shared_ptr<ImClient> g_client;

// The session of an initialised library; calls made while it is uninitialised get nothing.
std::shared_ptr<ImClient> Client() {
  std::lock_guard<std::mutex> lock(g_mutex);
  // The returned copy keeps the session object alive for the rest of the caller's call, even if
  // TIMUninit takes it out of g_client meanwhile.
  return g_client;
}

// Where the broker is: the setting of the build; a developer or test build also honours
// OLVEX_IM_BROKER ("host:port"), as it honours the settings override file.
void BrokerAddress(std::string& host, int& port) {
  host = OLVEX_IM_BROKER_HOST;
  port = OLVEX_IM_BROKER_PORT;
#if defined(OLVEX_SETTINGS_OVERRIDE)
  if (const char* env = std::getenv("OLVEX_IM_BROKER")) {
    const std::string v = env;
    // Splits at the last colon, so "a:b:1883" gives host "a:b" and port 1883.
    const size_t colon = v.rfind(':');
    if (colon != std::string::npos && colon > 0) {
      const int p = std::atoi(v.c_str() + colon + 1);
      // atoi gives 0 for text that is not a number, which fails here; host and port then both keep
      // the build's values.
      if (p > 0 && p < 65536) {
        host = v.substr(0, colon);
        port = p;
      }
    }
  }
#endif
}

// The null test must come first, since the id is turned into a string view for the last one.
bool GroupConv(const char* id, TIMConvType type) {
  return id != nullptr && type == kTIMConv_Group && olvex::im::IsTopicSegment(id);
}

}  // namespace

extern "C" {

int TIMInit(uint64_t sdk_app_id, const char* json_sdk_config) {
  if (json_sdk_config == nullptr) return TIM_ERR_PARAMETER;
  // Parsed before the check for an existing session, so a bad configuration is reported even when
  // the library is already initialised.
  auto folders = olvex::im::ParseSdkConfig(json_sdk_config);
  if (!folders) return TIM_ERR_JSON;
  std::lock_guard<std::mutex> lock(g_mutex);
  // A repeated call succeeds but changes nothing: the first session keeps its app id and folders.
  if (g_client) return TIM_SUCC;
  ImClient::Options o;
  o.appId = sdk_app_id;
  o.folders = std::move(*folders);
  BrokerAddress(o.host, o.port);
  // Must precede the session's use of libmosquitto; the matching clean-up is below when Start
  // fails, otherwise in TIMUninit.
  mosquitto_lib_init();
  auto client = std::make_shared<ImClient>(std::move(o));
  if (!client->Start()) {
    mosquitto_lib_cleanup();
    return TIM_ERR_PARAMETER;
  }
  g_client = std::move(client);
  return TIM_SUCC;
}

int TIMUninit(void) {
  std::shared_ptr<ImClient> client;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_client) return TIM_SUCC;
    // Stop waits for the session's thread to end, so on that thread it would wait for itself.
    if (g_client->OnOwnThread()) return TIM_ERR_BUSY;
    // From here new calls find no session. Stop runs after the lock is released, so a callback it
    // triggers can call back into this interface without blocking on g_mutex.
    client.swap(g_client);
  }
  client->Stop();  // the open requests' callbacks run here, before it returns
  client.reset();
  mosquitto_lib_cleanup();
  return TIM_SUCC;
}

const char* TIMGetSDKVersion(void) { return "olvex-im 1.0.0"; }

int TIMLogin(const char* user_id, const char* user_sig, TIMCommCallback cb, const void* user_data) {
  auto c = Client();
  if (!c) return TIM_ERR_NOT_INITIALISED;
  // The user id becomes a topic level and is checked as one; the signature need only be non-null.
  if (user_id == nullptr || user_sig == nullptr || !olvex::im::IsTopicSegment(user_id)) return TIM_ERR_PARAMETER;
  return c->Login(user_id, user_sig, cb, user_data);
}

int TIMLogout(TIMCommCallback cb, const void* user_data) {
  auto c = Client();
  if (!c) return TIM_ERR_NOT_INITIALISED;
  return c->Logout(cb, user_data);
}

// The group id is the one key read from the JSON. A null text gives TIM_ERR_PARAMETER, while a
// missing or unusable id gives TIM_ERR_JSON.
int TIMGroupCreate(const char* json_group_create_param, TIMCommCallback cb, const void* user_data) {
  auto c = Client();
  if (!c) return TIM_ERR_NOT_INITIALISED;
  if (json_group_create_param == nullptr) return TIM_ERR_PARAMETER;
  auto id = olvex::im::CreateParamGroupId(json_group_create_param);
  if (!id) return TIM_ERR_JSON;
  return c->CreateGroup(std::move(*id), cb, user_data);
}

// The greeting text is accepted but ignored.
int TIMGroupJoin(const char* group_id, const char*, TIMCommCallback cb, const void* user_data) {
  auto c = Client();
  if (!c) return TIM_ERR_NOT_INITIALISED;
  if (group_id == nullptr || !olvex::im::IsTopicSegment(group_id)) return TIM_ERR_PARAMETER;
  return c->JoinGroup(group_id, cb, user_data);
}

int TIMConvCreate(const char* conv_id, TIMConvType conv_type, TIMCommCallback cb, const void* user_data) {
  auto c = Client();
  if (!c) return TIM_ERR_NOT_INITIALISED;
  if (!GroupConv(conv_id, conv_type)) return TIM_ERR_PARAMETER;
  return c->Conversation(true, conv_id, cb, user_data);
}

int TIMConvDelete(const char* conv_id, TIMConvType conv_type, TIMCommCallback cb, const void* user_data) {
  auto c = Client();
  if (!c) return TIM_ERR_NOT_INITIALISED;
  if (!GroupConv(conv_id, conv_type)) return TIM_ERR_PARAMETER;
  return c->Conversation(false, conv_id, cb, user_data);
}

int TIMMsgSendNewMsg(const char* conv_id, TIMConvType conv_type, const char* json_msg_param, TIMCommCallback cb,
                     const void* user_data) {
  auto c = Client();
  if (!c) return TIM_ERR_NOT_INITIALISED;
  // The message is tested for null here; Send judges its content and reports TIM_ERR_JSON.
  if (!GroupConv(conv_id, conv_type) || json_msg_param == nullptr) return TIM_ERR_PARAMETER;
  return c->Send(conv_id, json_msg_param, cb, user_data);
}

// The callback is stored in the session, so adding one before TIMInit has no effect, and it must
// be added again after TIMUninit and a new TIMInit.
void TIMAddRecvNewMsgCallback(TIMRecvNewMsgCallback cb, const void* user_data) {
  if (auto c = Client()) c->SetReceiver(cb, user_data);
}

void TIMRemoveRecvNewMsgCallback(TIMRecvNewMsgCallback cb) {
  if (auto c = Client()) c->RemoveReceiver(cb);
}

}  // extern "C"

// The JSON the IM library reads from its caller and carries over the broker. Pure functions,
// so the parsing of what arrives from the network is tested (and fuzzed) without a broker.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace olvex::im {

struct SdkFolders {
  std::string logDir;
  std::string configDir;
};

// {"sdk_config_log_file_path": F, "sdk_config_config_file_path": F}: both strings, not empty.
std::optional<SdkFolders> ParseSdkConfig(std::string_view json);

// An id that can stand as one level of a topic: 1 to 128 bytes of valid UTF-8 without "/",
// "+", "#" or control characters.
bool IsTopicSegment(std::string_view id);

// The "create_group_param_group_id" of a group creation JSON when it is a valid id.
std::optional<std::string> CreateParamGroupId(std::string_view json);

// What goes over the broker for a message to send: its "message_elem_array" (elements kept
// as given) and the sender's nickname in "message_sender_profile". Nullopt when the text is
// not an object with an array "message_elem_array".
std::optional<std::string> BuildPayload(std::string_view messageJson, std::string_view nickName);

// The receive callback's JSON array (one message) for a payload from the broker in `groupId`:
// "message_conv_id", the elements that are objects with an integer "elem_type" (with their
// string "text_elem_content" / "face_elem_buf" and integer "face_elem_index" when of those
// types) and `senderNick`, the nickname the broker holds for the user whose topic carried it
// (the payload's own nickname is the sender's claim and is not passed on). Nullopt for a
// payload that is not such an object.
std::optional<std::string> BuildReceived(std::string_view payload, std::string_view groupId,
                                         std::string_view senderNick);

}  // namespace olvex::im

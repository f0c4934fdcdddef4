// What the IM library makes of the JSON it is given and of what arrives from the broker.
#include <gtest/gtest.h>

#include <string>

#include "sdk/im/ImWire.h"

namespace olvex::im {
namespace {

// In the second case four elements become two: the one whose type is the string "0" and the bare 7
// are dropped, the one with the number 5 as text keeps only its type, and type 1 stays. An empty
// element array is still a message, but an object in its place, an outer array, cut-off JSON or
// empty input gives none.
TEST(ImWire, ReceivedPayloadsKeepOnlyWellTypedElements) {
  struct Case {
    const char* payload;
    const char* expected;  // nullptr: ignored
  };
  // The name is the broker's for the sending user ("李同学" here), whatever the payload claims.
  const Case cases[] = {
      {R"({"message_elem_array":[{"elem_type":0,"text_elem_content":"早"},{"elem_type":6,"face_elem_buf":"[微笑]","face_elem_index":0}],"message_sender_profile":{"user_profile_nick_name":"王老师"}})",
       R"([{"message_conv_id":"g1","message_elem_array":[{"elem_type":0,"text_elem_content":"早"},{"elem_type":6,"face_elem_buf":"[微笑]","face_elem_index":0}],"message_sender_profile":{"user_profile_nick_name":"李同学"}}])"},
      // wrong types are dropped, the element stays when its type is an integer
      {R"({"message_elem_array":[{"elem_type":"0","text_elem_content":"x"},{"elem_type":0,"text_elem_content":5},7,{"elem_type":1}],"message_sender_profile":{"user_profile_nick_name":3}})",
       R"([{"message_conv_id":"g1","message_elem_array":[{"elem_type":0},{"elem_type":1}],"message_sender_profile":{"user_profile_nick_name":"李同学"}}])"},
      {R"({"message_elem_array":[]})",
       R"([{"message_conv_id":"g1","message_elem_array":[],"message_sender_profile":{"user_profile_nick_name":"李同学"}}])"},
      {R"({"message_elem_array":{}})", nullptr},
      {R"([{"message_elem_array":[]}])", nullptr},
      {R"({"message_elem_array":[)", nullptr},
      {"", nullptr},
      {"{\"message_elem_array\":[{\"elem_type\":0,\"text_elem_content\":\"\xff\"}]}", nullptr},  // not UTF-8
  };
  for (const auto& c : cases) {
    // Names the payload in a failure message, as all cases share the same checks.
    SCOPED_TRACE(c.payload);
    const auto got = BuildReceived(c.payload, "g1", "李同学");
    if (c.expected == nullptr) {
      EXPECT_FALSE(got.has_value());
    } else {
      ASSERT_TRUE(got.has_value());
      EXPECT_EQ(*got, c.expected);
    }
  }
}

TEST(ImWire, DeeplyNestedPayloadIsIgnoredWithoutRecursion) {
  // The first bracket opens the element array itself; its single element is an array nested 29,999
  // deep. A reader that called itself for each level would need as many stack frames.
  const std::string deep = R"({"message_elem_array":)" + std::string(30000, '[') + std::string(30000, ']') + "}";
  const auto got = BuildReceived(deep, "g1", "李同学");
  ASSERT_TRUE(got.has_value());  // the outer array is read, its non-object element dropped
  EXPECT_NE(got->find(R"("message_elem_array":[])"), std::string::npos);
}

// The outgoing payload has no conversation id; BuildReceived adds it on the other side. A slash in
// the text stays unescaped. Without an element array, or with an array as the outer value, there
// is no payload.
TEST(ImWire, PayloadCarriesTheElementsAndTheNickname) {
  EXPECT_EQ(BuildPayload(R"({"message_elem_array":[{"elem_type":0,"text_elem_content":"a/b"}]})", "李同学"),
            R"({"message_elem_array":[{"elem_type":0,"text_elem_content":"a/b"}],"message_sender_profile":{"user_profile_nick_name":"李同学"}})");
  EXPECT_FALSE(BuildPayload(R"({"message_elem_array":"x"})", "n"));
  EXPECT_FALSE(BuildPayload(R"([])", "n"));
}

TEST(ImWire, ConfigAndIds) {
  const auto f = ParseSdkConfig(R"({"sdk_config_log_file_path":"/a/logs","sdk_config_config_file_path":"/a/cfg"})");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->logDir, "/a/logs");
  EXPECT_EQ(f->configDir, "/a/cfg");
  // Both folders are required: a missing one and an empty one are refused alike.
  EXPECT_FALSE(ParseSdkConfig(R"({"sdk_config_log_file_path":"/a"})"));
  EXPECT_FALSE(ParseSdkConfig(R"({"sdk_config_log_file_path":"","sdk_config_config_file_path":"/a"})"));

  EXPECT_TRUE(IsTopicSegment("200000000000003003"));
  // In MQTT "/" separates topic levels, and "+" and "#" are wildcards, so an id with one of them
  // would not name a single topic. The last entry is a UTF-8 character cut off after two of its
  // three bytes.
  for (const char* bad : {"", "a/b", "a+", "#", "a\nb", "\xe4\xbd"}) EXPECT_FALSE(IsTopicSegment(bad)) << bad;
  EXPECT_EQ(CreateParamGroupId(R"({"create_group_param_group_id":"g7","create_group_param_group_type":0})"), "g7");
  // The id must pass as a topic segment and be a string; the number 7 is not converted.
  EXPECT_FALSE(CreateParamGroupId(R"({"create_group_param_group_id":"g/7"})"));
  EXPECT_FALSE(CreateParamGroupId(R"({"create_group_param_group_id":7})"));
}

}  // namespace
}  // namespace olvex::im

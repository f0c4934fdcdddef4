#include <gtest/gtest.h>

#include <string>

#include "app/Log.h"

namespace {

TEST(MaskJsonTest, MasksEveryValueOfTheMember) {
  const struct {
    const char* member;
    std::string in, out;
  } cases[] = {
      {"token", R"({"code":0,"data":{"token":"abc","name":"n"}})", R"({"code":0,"data":{"token":"***","name":"n"}})"},
      {"userSig", R"({"userSig":12345,"a":1})", R"({"userSig":"***","a":1})"},
      {"t", R"({"t":true,"u":null})", R"({"t":"***","u":null})"},
      {"data", R"({"data":{"x":{"y":"}"},"z":[1,{"w":"]"}]},"next":1})", R"({"data":"***","next":1})"},
      {"list", R"({"list":[1,[2,3],"]"],"k":true})", R"({"list":"***","k":true})"},
      {"token", R"({ "token" :  "abc" })", R"({ "token" :  "***" })"},
      {"token", R"({"token":"a\"b\\","n":1})", R"({"token":"***","n":1})"},
      {"token", R"([{"token":"a"},{"token":"b"}])", R"([{"token":"***"},{"token":"***"}])"},
      // The name inside another string, or as a value, is not a member.
      {"token", R"({"msg":"the \"token\":secret","token":"x"})", R"({"msg":"the \"token\":secret","token":"***"})"},
      {"token", R"({"a":"token","b":["token"]})", R"({"a":"token","b":["token"]})"},
      {"token", R"({"tokens":"x","xtoken":"y"})", R"({"tokens":"x","xtoken":"y"})"},
      // Cut-off replies.
      {"token", R"({"code":0,"data":{"token":"abcd)", R"({"code":0,"data":{"token":"***")"},
      {"data", R"({"data":{"a":"b)", R"({"data":"***")"},
      {"token", R"({"token":)", R"({"token":"***")"},
      {"token", R"({"token":12)", R"({"token":"***")"},
      {"token", R"({"tok)", R"({"tok)"},
      // Not JSON at all.
      {"token", "token=abc", "token=abc"},
      {"token", R"(<p>"token": 5, "x": 1</p>)", R"(<p>"token": "***", "x": 1</p>)"},
      {"token", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(MaskJsonMember(c.in, c.member), c.out) << c.in;
}

}  // namespace

/*
 * Runs a table of texts through MaskJsonMember and compares the whole result, so it holds down
 * both what is replaced and that all other bytes, blanks and escaped key spellings included, come
 * back unchanged. The rows go from well-formed JSON through escaped keys and cut-off replies to
 * text that is not JSON.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/Log.h"

namespace {

// The type of the value does not matter: a number, true, an object or an array becomes the quoted
// string "***" too. Brackets inside strings do not count towards nesting, so in the "data" row the
// "}" and "]" texts do not end the value early and "next":1 survives.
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
      // Keys are read as the parser reads them: escapes decoded.
      {"data", R"({"d\u0061ta":{"token":"t"},"code":0})", R"({"d\u0061ta":"***","code":0})"},
      {"data", R"({"\u0064\u0061\u0074\u0061":5})", R"({"\u0064\u0061\u0074\u0061":"***"})"},
      {"token", R"({"\u0074oken":"abc","n":1})", R"({"\u0074oken":"***","n":1})"},
      {"userSig", R"({"userSi\u0067":"eJy"})", R"({"userSi\u0067":"***"})"},
      {"zoomPwd", R"({"zoom\u0050wd":"p","zoomEm\u0061il":"e"})", R"({"zoom\u0050wd":"***","zoomEm\u0061il":"e"})"},
      {"token", R"({"tok\/en":"x","to\ken":"y"})", R"({"tok\/en":"x","to\ken":"y"})"},
      // Escapes the parser refuses name no member; neither does a lone surrogate.
      {"data", R"({"d\x61ta":1,"d\u00zzta":2,"data\ud800":3})", R"({"d\x61ta":1,"d\u00zzta":2,"data\ud800":3})"},
      // Cut-off replies.
      {"data", R"({"code":0,"d\u0061ta":{"token":"abc)", R"({"code":0,"d\u0061ta":"***")"},
      {"data", R"({"d\u0061ta":)", R"({"d\u0061ta":"***")"},
      {"data", R"({"d\u00)", R"({"d\u00)"},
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
  // EXPECT rather than ASSERT lets the later rows run after a failure, and the printed input tells
  // which row failed.
  for (const auto& c : cases) EXPECT_EQ(MaskJsonMember(c.in, c.member), c.out) << c.in;
}

}  // namespace

// The default replies of the local back end: every REST path with the sample data, and the
// checks the real back end makes (tenant, token, digest, SMS code, known classes).
#include "tests/support/LocalBackend.h"
#include "tests/support/TestFetch.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace olvex::test {
namespace {

// One reply, both as raw text for failure messages and as parsed JSON for the checks.
struct Answer {
  CURLcode rc = CURLE_OK;
  long status = 0;
  std::string text;
  rapidjson::Document json;

  int code() const {
    // -1 stands for a body that is not a JSON object, has no "code" or has one that is not an
    // integer. It lets a test compare codes without first checking the shape of the reply.
    return json.IsObject() && json.HasMember("code") && json["code"].IsInt() ? json["code"].GetInt()
                                                                               : -1;
  }
  // RapidJSON asserts when the member is missing, so this needs a reply that carries "data".
  const rapidjson::Value& data() const { return json["data"]; }
};

// One server serves the whole suite and is reset before each case, so logins and generated items
// do not leak from one case into the next.
class BackendRoutesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server = new LocalBackend(); }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override { server->Reset(); }

  // A JSON exchange with the headers the program sends; a null body makes it a GET.
  static Answer Call(const std::string& path, const char* body, const std::string& token = "",
                     const std::string& domain = SampleData::kTenant, curl_mime* mime = nullptr) {
    FetchOptions o;
    o.ca = server->caBundle();
    // With a form, libcurl writes its own Content-Type, which carries the boundary; a JSON header
    // here would replace it.
    if (!mime) o.headerLines.push_back("Content-Type:application/json;charset=UTF-8");
    // An empty token or domain leaves its header out altogether, which is how the tests ask
    // without a login or without a tenant.
    if (!token.empty()) o.headerLines.push_back("Authorization:" + token);
    if (!domain.empty()) o.headerLines.push_back("Remote-Host:" + domain);
    o.headerLines.push_back("User-Agent:OlvexPCClient");
    // An empty string is still a body, so "" sends a POST with nothing in it while a null pointer
    // does not.
    if (body) o.body = body;
    o.mime = mime;
    FetchResult f = Fetch(server->url(path), o);
    Answer a;
    a.rc = f.rc;
    a.status = f.status;
    a.text = std::move(f.body);
    // A body that does not parse leaves the document null, so code() gives -1 and the text remains
    // for the message.
    a.json.Parse(a.text.c_str());
    return a;
  }

  static LocalBackend* server;
};

LocalBackend* BackendRoutesTest::server = nullptr;

// Gives "" for a missing or non-string member, so a wrong reply fails the comparison instead of
// tripping a RapidJSON assertion.
std::string Str(const rapidjson::Value& v, const char* key) {
  return v.IsObject() && v.HasMember(key) && v[key].IsString() ? v[key].GetString() : "";
}

TEST_F(BackendRoutesTest, SampleUserWalksThroughTheServices) {
  Answer tenant = Call("/kpr/ov-user-api-ntk/company/url/demo.olvex.example", nullptr, "", "");
  ASSERT_EQ(tenant.code(), 0) << tenant.text;
  EXPECT_EQ(Str(tenant.data(), "platformName"), SampleData::kTenantName);

  Answer company = Call("/ov-user/config/get", "");
  ASSERT_EQ(company.code(), 0) << company.text;
  EXPECT_EQ(Str(company.data(), "platomName"), SampleData::kTenantName);
  EXPECT_EQ(Str(company.data(), "logoUrl").rfind("https://pictures.olvex.example/", 0), 0u);

  Answer version = Call("/kpr/ov-client-api-ntk/version/getNewClientVersion",
                        R"({"type":"windows","businessId":9})", "", "");
  ASSERT_EQ(version.code(), 0) << version.text;
  EXPECT_EQ(Str(version.data(), "version"), "1.0.6.0");
  EXPECT_EQ(Call("/kpr/ov-client-api-ntk/version/getNewClientVersion",
                 R"({"type":"windows","businessId":"9"})", "", "")
                .code(),
            400);

  const char* phone = R"({"phone":"13800138000"})";
  EXPECT_EQ(Call("/ov-thrid/sms/sendcode", phone).code(), 0);
  EXPECT_EQ(Call("/ov-thrid/sms/sendcode", phone).code(), 1001);
  EXPECT_EQ(Call("/ov-thrid/sms/sendcode", R"({"phone":"13700000000"})").code(), 1003);

  const char* who = R"({"username":"13800138000"})";
  EXPECT_EQ(Call("/ov-user/user/token/exist", who).code(), 0);
  EXPECT_EQ(Call("/ov-user/user/loginbycode", R"({"phone":"13800138000","checkCode":"111111"})")
                .code(),
            1005);
  Answer login =
      Call("/ov-user/user/loginbycode", R"({"phone":"13800138000","checkCode":"246810"})");
  ASSERT_EQ(login.code(), 0) << login.text;
  ASSERT_TRUE(login.data().IsString());
  const std::string token = login.data().GetString();
  EXPECT_NE(Call("/ov-user/user/token/exist", who).code(), 0);

  Answer sig = Call("/ov-vms/sig/get/usersig", "", token);
  ASSERT_EQ(sig.code(), 0) << sig.text;
  EXPECT_TRUE(sig.data().IsString() && sig.data().GetStringLength() > 20);

  Answer user = Call("/ov-user/user/", nullptr, token);
  ASSERT_EQ(user.code(), 0) << user.text;
  EXPECT_EQ(Str(user.data(), "userId"), SampleData::kUserId);
  EXPECT_EQ(Str(user.data(), "nickname"), SampleData::kNickname);
  EXPECT_EQ(Str(user.data(), "companyId"), SampleData::kCompanyId);

  Answer list = Call("/kpr/ov-business-api/video/launch/list",
                     R"({"pageSize":"50","pageNum":"1","params":{"businessId":"9"}})", token);
  ASSERT_EQ(list.code(), 0) << list.text;
  EXPECT_EQ(list.data()["total"].GetInt(), SampleData::kClassCount);
  const auto& items = list.data()["list"];
  ASSERT_EQ(items.Size(), unsigned(SampleData::kClassCount));
  for (const auto& item : items.GetArray()) {
    EXPECT_TRUE(item["zoomMettingNumber"].IsUint64());
    EXPECT_LT(item["startTime"].GetUint64(), item["endTime"].GetUint64());
    EXPECT_TRUE(item["businessId"].IsUint());
    EXPECT_FALSE(item.HasMember("participants")) << "the meeting SDK stand-in's data, not the back end's";
  }

  EXPECT_TRUE(Call("/kpr/ov-business-api/video/canJoin/b3001/9", nullptr, token).data().IsTrue());
  EXPECT_EQ(Call("/kpr/ov-business-api/video/canJoin/b3007/9", nullptr, token).code(), 3001);
  EXPECT_EQ(Call("/kpr/ov-business-api/video/canJoin/b3001/8", nullptr, token).code(), 3002);
  Answer number = Call("/kpr/ov-business-api/video/get/mettingnumb/98765432105", nullptr, token);
  EXPECT_EQ(Str(number.data(), "busId"), "b3005") << number.text;
  EXPECT_EQ(Call("/kpr/ov-business-api/video/get/mettingnumb/1", nullptr, token).code(), 3003);
  Answer group = Call("/ov-vms/im/get/index", R"({"busId":"b3003","businessId":9})", token);
  ASSERT_TRUE(group.data().IsString()) << group.text;
  EXPECT_EQ(std::string(group.data().GetString()), SampleData::kHistoryGroup);

  Answer history = Call("/ov-vms/im/message/getImMessageHistory",
                        R"({"pageNum":1,"pageSize":50,"params":{"groupId":"200000000000003003","orderBy":"desc"}})",
                        token);
  ASSERT_EQ(history.code(), 0) << history.text;
  EXPECT_EQ(history.data()["total"].GetInt(), SampleData::kHistoryCount);
  const auto& msgs = history.data()["list"];
  ASSERT_EQ(msgs.Size(), unsigned(SampleData::kHistoryCount));
  int deleted = 0;
  for (unsigned i = 0; i < msgs.Size(); ++i) {
    if (i > 0) {
      EXPECT_GE(msgs[i - 1]["msgTime"].GetInt64(), msgs[i]["msgTime"].GetInt64());
    }
    if (msgs[i]["isDeleted"].GetInt() == 1) {
      ++deleted;
      EXPECT_FALSE(msgs[i].HasMember("msgBody"));
      continue;
    }
    rapidjson::Document body;
    body.Parse(msgs[i]["msgBody"].GetString());
    ASSERT_TRUE(body.IsArray());
    EXPECT_STREQ(body[0]["msgType"].GetString(), "TIMTextElem") << msgs[i]["msgBody"].GetString();
  }
  EXPECT_EQ(deleted, 1);

  EXPECT_EQ(Call("/ov-cms/clientlogs/save",
                 R"({"companyId":"c-1001","description":"tovana_logs","name":"tovana_logs","type":"PC","url":"https://files.olvex.example/uploads/1-unnamed.zip","version":"1.0.0.0"})",
                 token)
                .code(),
            0);
  EXPECT_EQ(Call("/ov-cms/clientlogs/save",
                 R"({"companyId":"c-9","description":"d","name":"n","type":"PC","url":"u","version":"1"})",
                 token)
                .code(),
            400);

  EXPECT_EQ(Call("/ov-user/user/logout", nullptr, token).code(), 0);
  EXPECT_EQ(Call("/ov-user/user/", nullptr, token).code(), 211);
  EXPECT_EQ(Call("/ov-user/user/token/exist", who).code(), 0);
}

TEST_F(BackendRoutesTest, PasswordLoginTakesTheDigestOfTheUtf8Password) {
  const std::string body = std::string(R"({"username":")") + SampleData::kChinesePasswordPhone +
                           R"(","password":")" + SampleData::kChinesePasswordMd5 + "\"}";
  Answer ok = Call("/ov-user/user/login", body.c_str());
  EXPECT_EQ(ok.code(), 0) << ok.text;
  // Upper-case hex is another text: refused.
  std::string digest = SampleData::kChinesePasswordMd5;
  for (auto& c : digest) {
    // Shifts only the letters a to f, so 'b' becomes 'B' and the digits stay as they are.
    if (c >= 'a' && c <= 'f') c = char(c - 'a' + 'A');
  }
  const std::string upper = std::string(R"({"username":")") + SampleData::kChinesePasswordPhone +
                            R"(","password":")" + digest + "\"}";
  EXPECT_EQ(Call("/ov-user/user/login", upper.c_str()).code(), 1004);
  // The user belongs to one tenant only.
  EXPECT_EQ(Call("/ov-user/user/login", body.c_str(), "", SampleData::kTestTenant).code(), 1003);
}

TEST_F(BackendRoutesTest, RequestsAfterLoginNeedTheTokenOfTheirTenant) {
  const std::string token = server->LoginToken();
  // A valid login of the second tenant, used below to show that a good token does not work across
  // tenants.
  const std::string other = server->LoginToken("13912345678", SampleData::kTestTenant);
  struct Route {
    const char* path;
    const char* body;  // null: GET
  };
  // The bodies need not be complete, because the login check answers first. The upload route shows
  // it: an empty body gives 211 here, but 400 in the upload test, where the token is valid.
  const Route routes[] = {
      {"/ov-vms/sig/get/usersig", ""},
      {"/ov-user/user/", nullptr},
      {"/ov-user/user/logout", nullptr},
      {"/kpr/ov-business-api/video/launch/list", R"({"pageSize":"50","pageNum":"1"})"},
      {"/kpr/ov-business-api/video/canJoin/b3001/9", nullptr},
      {"/kpr/ov-business-api/video/get/mettingnumb/8123456701", nullptr},
      {"/ov-vms/im/get/index", R"({"busId":"b3001","businessId":9})"},
      {"/ov-vms/im/message/getImMessageHistory",
       R"({"pageNum":1,"pageSize":50,"params":{"groupId":"g"}})"},
      {"/ov-vms/vms/asset/file", ""},
      {"/ov-cms/clientlogs/save", "{}"},
  };
  for (const auto& r : routes) {
    SCOPED_TRACE(r.path);
    EXPECT_EQ(Call(r.path, r.body).code(), 211);
    // One extra character at the end catches a check that compares only the beginning of the
    // token.
    EXPECT_EQ(Call(r.path, r.body, token + "0").code(), 211);
    EXPECT_EQ(Call(r.path, r.body, other).code(), 211);  // a token of another tenant
    // The token is good but no tenant is named, which has a code of its own, 1002.
    EXPECT_EQ(Call(r.path, r.body, token, "").code(), 1002);
  }
  // Unknown routes and wrong methods answer the gateway's JSON without a code.
  Answer missing = Call("/ov-user/user/nothing", nullptr, token);
  EXPECT_EQ(missing.status, 404);
  // Shows that the reply has no "code" member, since code() falls back to -1.
  EXPECT_EQ(missing.code(), -1);
  EXPECT_EQ(Call("/ov-user/user/login", nullptr).status, 405);
}

TEST_F(BackendRoutesTest, ListsAndHistoryPageOverGeneratedItems) {
  const std::string token = server->LoginToken();
  // Adds 112 classes and 60 messages to the sample data. The classes then total 120, so pages of
  // 50 hold 50, 50 and 20.
  server->SetGenerated(112, 60);
  // Captures the token by reference and always sends that one, which the check after Reset relies
  // on.
  auto page = [&](int n) {
    std::string body = R"({"pageSize":"50","pageNum":")" + std::to_string(n) +
                       R"(","params":{"businessId":"9"}})";
    return Call("/kpr/ov-business-api/video/launch/list", body.c_str(), token);
  };
  Answer p1 = page(1), p3 = page(3), p4 = page(4);
  EXPECT_EQ(p1.data()["total"].GetInt(), 120);
  EXPECT_EQ(p1.data()["list"].Size(), 50u);
  EXPECT_EQ(p3.data()["list"].Size(), 20u);
  // A page past the end is an empty list and not an error, whereas page 0 is refused with 400.
  EXPECT_EQ(p4.data()["list"].Size(), 0u);
  EXPECT_EQ(page(0).code(), 400);

  Answer h2 = Call("/ov-vms/im/message/getImMessageHistory",
                   R"({"pageNum":2,"pageSize":50,"params":{"groupId":"200000000000003003","orderBy":"desc"}})",
                   token);
  EXPECT_EQ(h2.data()["total"].GetInt(), SampleData::kHistoryCount + 60);
  // What is left after a first page of 50. It fits on the second page only while kHistoryCount is
  // at most 40; a larger sample would spill over to a third.
  EXPECT_EQ(h2.data()["list"].Size(), unsigned(SampleData::kHistoryCount + 60 - 50));

  server->Reset();
  const std::string again = server->LoginToken();
  EXPECT_EQ(page(1).code(), 211);  // Reset ends every login
  // Logged in anew, the list is back to the sample classes alone: Reset drops the generated ones
  // too.
  Answer fresh = Call("/kpr/ov-business-api/video/launch/list",
                      R"({"pageSize":"50","pageNum":"1"})", again);
  EXPECT_EQ(fresh.data()["total"].GetInt(), SampleData::kClassCount);
}

TEST_F(BackendRoutesTest, UploadStoresTheFilePartAndServesItBack) {
  const std::string token = server->LoginToken();
  std::string zip = "PK\x03\x04";
  // Added on its own, since a NUL inside the literal would end the string there. It shows that the
  // upload is not cut at a zero byte.
  zip += std::string(1, '\0');
  // Steps of 7 run through all 256 byte values before repeating, up to exactly 300000 bytes, so a
  // text conversion anywhere on the way would show.
  for (int i = 0; zip.size() < 300000; ++i) zip += char(i * 7);

  // curl_mime_init wants an easy handle; this one never makes a transfer, as Fetch does the
  // sending.
  CURL* dummy = curl_easy_init();
  curl_mime* mime = curl_mime_init(dummy);
  curl_mimepart* field = curl_mime_addpart(mime);
  // A form field that happens to be called "Content-Type", not a header. The boundary in its text
  // is plain data, and the server has to pass over this part to find the file.
  curl_mime_name(field, "Content-Type");
  curl_mime_data(field, "multipart/form-data; boundary=----YcnImnWeveSefeafbh32GkckNNy9svXAyz",
                 CURL_ZERO_TERMINATED);
  curl_mimepart* file = curl_mime_addpart(mime);
  curl_mime_name(file, "file");
  // The size is given because the data contains zero bytes.
  curl_mime_data(file, zip.data(), zip.size());
  curl_mime_filename(file, "unnamed.zip");
  curl_mime_type(file, "application/octet-stream");
  Answer up = Call("/ov-vms/vms/asset/file", nullptr, token, SampleData::kTenant, mime);
  // Call only borrows the form through its options, so it is freed after the reply is in, and
  // before the handle it was made with.
  curl_mime_free(mime);
  curl_easy_cleanup(dummy);
  ASSERT_EQ(up.code(), 0) << up.text;
  const std::string url = up.data().GetString();
  ASSERT_EQ(url.rfind("https://files.olvex.example/uploads/", 0), 0u) << url;

  // Fetched back from the file host as a downloader would.
  FetchOptions o;
  o.ca = server->caBundle();
  // Sends the connection for the file host to the local server's port, while the URL, and with it
  // the name checked in the certificate, stays that of the file host.
  o.connectTo = {"files.olvex.example:443:127.0.0.1:" + std::to_string(server->port())};
  FetchResult back = Fetch(url, o);
  EXPECT_EQ(back.rc, CURLE_OK);
  EXPECT_EQ(back.body, zip);

  // A form without a file part is refused.
  Answer none = Call("/ov-vms/vms/asset/file", "", token);
  EXPECT_EQ(none.code(), 400);
}

}  // namespace
}  // namespace olvex::test

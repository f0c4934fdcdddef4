// The local back end as the other tests see it: a verified TLS server on loopback whose
// default replies check what the real one checks, whose scripts take effect, and whose
// record shows the request bytes exactly.
#include "tests/support/LocalBackend.h"
#include "tests/support/TestFetch.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <unistd.h>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace olvex::test {
namespace {

using Fetched = FetchResult;

// A libcurl write callback. The returned count must equal the bytes offered, or libcurl stops the
// transfer with CURLE_WRITE_ERROR. Appending by length keeps zero bytes in the body.
size_t Append(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

// Turns the plain arguments the tests pass into FetchOptions. A null postBody leaves the body
// option untouched, which is how Get sends no body.
Fetched Fetch(const std::string& url, const std::string& ca, const std::vector<std::string>& lines,
              const std::string* postBody = nullptr,
              const std::vector<std::string>& connectTo = {}) {
  FetchOptions o;
  o.ca = ca;
  o.headerLines = lines;
  if (postBody) o.body = *postBody;
  o.connectTo = connectTo;
  // The qualified name picks the shared helper from olvex::test. Unqualified, the name would find
  // this function first, since it hides the outer one.
  return olvex::test::Fetch(url, o);
}

// Reads key=value lines. A file that cannot be opened gives an empty map, and a key that occurs
// twice keeps its last value.
std::map<std::string, std::string> ReadSettings(const std::string& path) {
  std::map<std::string, std::string> kv;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    // Only the first '=' separates, so "a=b=c" gives key "a" with value "b=c". A line without one
    // is skipped.
    auto eq = line.find('=');
    if (eq != std::string::npos) kv[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return kv;
}

// Empty text gives no parts at all, and a separator at the very end adds no empty part: "a,,b,"
// gives "a", "" and "b".
std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::stringstream ss(text);
  std::string p;
  while (std::getline(ss, p, sep)) parts.push_back(p);
  return parts;
}

// True only if sig is a valid Ed25519 signature of data under the key given as hex. A key of the
// wrong length yields false, while text that is not hex makes std::stoi throw.
bool Ed25519Verifies(const std::string& keyHex, const std::string& data, const std::string& sig) {
  std::vector<unsigned char> key;
  // Two digits make one byte, so "0aff" becomes 10 and 255. The bound i + 1 leaves out a single
  // digit left over at the end.
  for (size_t i = 0; i + 1 < keyHex.size(); i += 2)
    key.push_back(static_cast<unsigned char>(std::stoi(keyHex.substr(i, 2), nullptr, 16)));
  EVP_PKEY* pkey = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size());
  if (!pkey) return false;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  // Ed25519 does its own hashing, so no digest is named and the data goes in with one call.
  // OpenSSL can return 0 or a negative number on failure, hence the comparison with 1 in place of
  // a truth test.
  bool ok = EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, pkey) == 1 &&
            EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(sig.data()), sig.size(),
                             reinterpret_cast<const unsigned char*>(data.data()),
                             data.size()) == 1;
  EVP_MD_CTX_free(ctx);
  EVP_PKEY_free(pkey);
  return ok;
}

// No blank follows the colon, because the record keeps blanks as sent and a test below compares
// the value exactly.
const std::string kJsonType = "Content-Type:application/json;charset=UTF-8";

// Starting a server is done once for the suite, and the tests share it. What keeps them apart is
// SetUp, so a test may rely on an empty record and on default replies, but not on anything an
// earlier test left.
class LocalBackendTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server = new LocalBackend(); }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  // Both calls matter: Reset drops scripts still waiting, and ClearRequests lets a test count its
  // own requests from zero, as the keep-alive test does when it expects exactly two.
  void SetUp() override {
    server->Reset();
    server->ClearRequests();
  }

  Fetched Get(const std::string& path, const std::vector<std::string>& lines = {kJsonType}) {
    return Fetch(server->url(path), server->caBundle(), lines);
  }
  Fetched Post(const std::string& path, const std::string& body,
               const std::vector<std::string>& lines) {
    return Fetch(server->url(path), server->caBundle(), lines, &body);
  }

  // Set only between SetUpTestSuite and TearDownTestSuite, so it must not be used from a static
  // initializer or from another suite.
  static LocalBackend* server;
};

LocalBackend* LocalBackendTest::server = nullptr;

// The same URL is fetched with the test CA and without it. The first fetch shows that server and
// path work, so the later failure can come only from the missing trust.
TEST_F(LocalBackendTest, ServesRestPathOverTlsVerifiedByTheTestCaOnly) {
  Fetched ok = Get("/kpr/ov-user-api-ntk/company/url/demo.olvex.example");
  // Stops here on a failed transfer, since status and body mean nothing without a reply.
  ASSERT_EQ(ok.rc, CURLE_OK) << curl_easy_strerror(ok.rc);
  EXPECT_EQ(ok.status, 200);
  EXPECT_NE(ok.body.find("\"code\":0"), std::string::npos) << ok.body;
  EXPECT_NE(ok.body.find(SampleData::kTenantName), std::string::npos) << ok.body;

  Fetched unknown = Get("/kpr/ov-user-api-ntk/company/url/nobody.olvex.example");
  // A refusal is told by the code in the JSON body, so the body is searched and not the HTTP
  // status.
  EXPECT_NE(unknown.body.find("\"code\":1002"), std::string::npos) << unknown.body;

  // The system's trust store does not know the test CA.
  Fetched untrusted = Fetch(server->url("/kpr/ov-user-api-ntk/company/url/demo.olvex.example"),
                            "", {kJsonType});
  EXPECT_EQ(untrusted.rc, CURLE_PEER_FAILED_VERIFICATION);
}

// Goes from refused logins to a good one, then uses its token with one thing changed at a time, so
// that each refusal has a single cause.
TEST_F(LocalBackendTest, LoginChecksDigestAndTheTokenGuardsLaterRequests) {
  const std::vector<std::string> tenant = {kJsonType, "Remote-Host:demo.olvex.example",
                                           "User-Agent:OlvexPCClient"};
  // Has the form of a digest, 32 hex digits, but the wrong value: the refusal comes from comparing
  // it, not from its shape.
  const std::string wrong = R"({"username":"13800138000","password":"0123456789abcdef0123456789abcdef"})";
  EXPECT_NE(Post("/ov-user/user/login", wrong, tenant).body.find("\"code\":1004"),
            std::string::npos);
  // The plain password is not accepted in place of its digest.
  const std::string plain = R"({"username":"13800138000","password":"Olvex#2024"})";
  EXPECT_NE(Post("/ov-user/user/login", plain, tenant).body.find("\"code\":1004"),
            std::string::npos);

  const std::string good = std::string(R"({"username":"13800138000","password":")") +
                           SampleData::kPasswordMd5 + "\"}";
  Fetched login = Post("/ov-user/user/login", good, tenant);
  const std::string marker = "\"data\":\"";
  auto at = login.body.find(marker);
  ASSERT_NE(at, std::string::npos) << login.body;
  // Relies on a token of exactly 48 characters. A shorter one would pull in the closing quote and
  // what follows, and the request with it would then be refused below.
  const std::string token = login.body.substr(at + marker.size(), 48);

  // Token and tenant are separate arguments so that either can be wrong while the other stays
  // right.
  auto with = [&](const std::string& auth, const std::string& domain) {
    return Fetch(server->url("/ov-user/user/"), server->caBundle(),
                 {kJsonType, "Authorization:" + auth, "Remote-Host:" + domain});
  };
  // The accepted pair comes first, as the yardstick for the three refusals after it.
  Fetched info = with(token, SampleData::kTenant);
  EXPECT_NE(info.body.find(SampleData::kNickname), std::string::npos) << info.body;
  EXPECT_NE(with(token + "x", SampleData::kTenant).body.find("\"code\":211"), std::string::npos);
  // The tenant exists and the token is live, yet they do not belong together: a token counts only
  // for the tenant it was issued to.
  EXPECT_NE(with(token, SampleData::kTestTenant).body.find("\"code\":211"), std::string::npos);
  // An unknown tenant answers 1002 and not 211, so the tenant is judged before the token.
  EXPECT_NE(with(token, "nobody.olvex.example").body.find("\"code\":1002"), std::string::npos);

  // A second login replaces the first: the old token has expired.
  std::string second = server->LoginToken();
  EXPECT_NE(second, token);
  EXPECT_NE(with(token, SampleData::kTenant).body.find("\"code\":211"), std::string::npos);
  EXPECT_NE(with(second, SampleData::kTenant).body.find("\"code\":0"), std::string::npos);
}

// Runs one table of replies through the same request. Each script serves a single request, so a
// case cannot leak into the next.
TEST_F(LocalBackendTest, ScriptedRepliesTakeEffect) {
  const std::string path = "/ov-user/user/";
  // One row: the reply to script, then the libcurl result and the body the client must end up
  // with.
  struct Case {
    const char* name;
    ScriptedReply reply;
    CURLcode rc;
    std::string body;
  };
  ScriptedReply error500 = ScriptedReply::Json(500, R"({"code":500,"message":"boom"})");
  ScriptedReply reset;
  reset.reset = true;
  ScriptedReply cut = ScriptedReply::Json(200, R"({"code":0,"message":"success"})");
  // Only the first 5 of 30 bytes go out, {"cod, and libcurl reports a partial file because the
  // announced length was not reached.
  cut.cutOffAfter = 5;
  // The body is 102 bytes: 100 letters, a zero byte and "z". With chunkSize 7 that makes 14 full
  // chunks and a last one of 4, which holds the zero byte, so a body handled as a C string would
  // come out short.
  ScriptedReply chunked = ScriptedReply::Json(200, std::string(100, 'a') + std::string(1, '\0') + "z");
  chunked.chunked = true;
  chunked.chunkSize = 7;
  // The status field is left alone here: setting redirect is what makes the reply a 302.
  ScriptedReply moved;
  moved.redirect = "https://elsewhere.olvex.example/x";
  const Case cases[] = {
      {"500 with JSON", error500, CURLE_OK, R"({"code":500,"message":"boom"})"},
      {"reset", reset, CURLE_RECV_ERROR, ""},
      {"cut off", cut, CURLE_PARTIAL_FILE, R"({"cod)"},
      {"chunked", chunked, CURLE_OK, std::string(100, 'a') + std::string(1, '\0') + "z"},
      {"redirect", moved, CURLE_OK, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server->Script("GET", path, c.reply);
    Fetched f = Get(path);
    EXPECT_EQ(f.rc, c.rc) << curl_easy_strerror(f.rc);
    EXPECT_EQ(f.body, c.body);
    // The status is compared only when the transfer was complete. A redirect row expects 302,
    // whatever its status field says, and this also shows that the client hands the redirect back
    // without following it.
    if (c.rc == CURLE_OK) {
      EXPECT_EQ(f.status, c.reply.redirect.empty() ? c.reply.status : 302);
    }
  }
  // Evidence that the chunked case really went out in chunks, and the redirect's target.
  server->Script("GET", path, chunked);
  // libcurl removes the chunk framing before it delivers the body, so the loop above could not
  // tell chunks from a plain reply. The header can.
  EXPECT_NE(Get(path).head.find("Transfer-Encoding: chunked"), std::string::npos);
  server->Script("GET", path, moved);
  EXPECT_NE(Get(path).head.find("Location: https://elsewhere.olvex.example/x"), std::string::npos);

  // Once used up, the default reply is back (here: unknown tenant, no Remote-Host sent).
  EXPECT_NE(Get(path).body.find("\"code\":1002"), std::string::npos);
}

TEST_F(LocalBackendTest, ScriptsCountTimesMatchMethodAndDelay) {
  ScriptedReply twice = ScriptedReply::Json(200, R"({"code":7})");
  // Serves two matching requests. The third gets the default reply.
  twice.times = 2;
  server->Script("POST", "/ov-thrid/sms/sendcode", twice);
  const std::string body = R"({"phone":"13800138000"})";
  const std::vector<std::string> lines = {kJsonType, "Remote-Host:demo.olvex.example"};
  // A GET to the same path does not use up the POST script.
  EXPECT_EQ(Get("/ov-thrid/sms/sendcode").status, 405);
  EXPECT_EQ(Post("/ov-thrid/sms/sendcode", body, lines).body, R"({"code":7})");
  EXPECT_EQ(Post("/ov-thrid/sms/sendcode", body, lines).body, R"({"code":7})");
  // This is the first code the default rule hands out. The two scripted replies did not count
  // towards its one-minute limit, or this call would already be refused.
  EXPECT_NE(Post("/ov-thrid/sms/sendcode", body, lines).body.find("\"code\":0"),
            std::string::npos);
  // The real rule is back: a second code within a minute is refused with 1001.
  EXPECT_NE(Post("/ov-thrid/sms/sendcode", body, lines).body.find("\"code\":1001"),
            std::string::npos);

  ScriptedReply slow = ScriptedReply::Json(200, R"({"code":0})");
  slow.delayMs = 400;
  // "*" stands for any method, and the trailing star in the path covers everything below
  // /pictures/.
  server->Script("*", "/pictures/*", slow);
  auto start = std::chrono::steady_clock::now();
  Fetched f = Get("/pictures/covers/3001.png");
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(f.body, R"({"code":0})");
  // Only a lower bound is checked: a busy machine may take longer, but a reply before 400 ms would
  // mean the delay was ignored.
  EXPECT_GE(took, std::chrono::milliseconds(400));

  // Reset drops scripts that are still waiting.
  ScriptedReply forever = ScriptedReply::Json(503, "{}");
  // A count of -1 is never used up, so only Reset brings the default back.
  forever.times = -1;
  server->Script("GET", "/ov-user/user/", forever);
  EXPECT_EQ(Get("/ov-user/user/").status, 503);
  server->Reset();
  // The default reply to this request carries code 1002 for want of a tenant, but its HTTP status
  // is still 200, which is enough to tell it from the scripted 503.
  EXPECT_EQ(Get("/ov-user/user/").status, 200);
}

// Uses libcurl directly for its first half, because a connection can be reused only within one
// handle.
TEST_F(LocalBackendTest, KeepsConnectionsAliveAndStallsWhenAsked) {
  // Two requests on one handle travel on one connection: lengths and keep-alive are right.
  CURL* curl = curl_easy_init();
  std::string sink;
  const std::string ca = server->caBundle();
  curl_easy_setopt(curl, CURLOPT_CAINFO, ca.c_str());
  // Without a write callback libcurl would print the bodies to standard output.
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Append);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  // The second path names an unknown tenant. That does no harm, since any complete reply will do
  // here.
  for (const char* p : {"/pictures/covers/3001.png", "/kpr/ov-user-api-ntk/company/url/x"}) {
    const std::string u = server->url(p);
    curl_easy_setopt(curl, CURLOPT_URL, u.c_str());
    EXPECT_EQ(curl_easy_perform(curl), CURLE_OK);
  }
  curl_easy_cleanup(curl);
  auto record = server->Requests();
  // Must hold before the two entries are indexed.
  ASSERT_EQ(record.size(), 2u);
  // A reply with a wrong length would leave the client waiting or make it open a new connection,
  // and the two ids would differ.
  EXPECT_EQ(record[0].connection, record[1].connection);

  ScriptedReply stall = ScriptedReply::Json(200, R"({"code":0})");
  // Far longer than the client's limit of 300 ms, so the client gives up first even on a slow
  // machine.
  stall.stallMs = 1500;
  server->Script("GET", "/ov-user/user/", stall);
  FetchOptions impatient;
  impatient.ca = ca;
  impatient.timeoutMs = 300;
  EXPECT_EQ(olvex::test::Fetch(server->url("/ov-user/user/"), impatient).rc,
            CURLE_OPERATION_TIMEDOUT);

  // Now shorter than the client's patience: the same kind of reply must arrive whole after the
  // pause. The first script went to the request that timed out, so it is set again.
  stall.stallMs = 200;
  server->Script("GET", "/ov-user/user/", stall);
  Fetched patient = Get("/ov-user/user/");
  EXPECT_EQ(patient.rc, CURLE_OK);
  EXPECT_EQ(patient.body, R"({"code":0})");
}

TEST_F(LocalBackendTest, RecordKeepsHeaderOrderCaseAndBodyBytes) {
  // Mixes multi-byte UTF-8, a zero byte and 0xff, which no UTF-8 text contains. The zero byte is
  // added as its own string because a literal would end there, and the blank after \xff ends the
  // hex escape.
  const std::string body = std::string("{\"name\":\"王\"}") + std::string(1, '\0') + "\xff tail";
  // The reply is ignored; only what the server wrote down about the request matters.
  Post("/ov-vms/sig/get/usersig?x=1", body,
       {kJsonType, "Authorization:tok", "Authtype:webc", "Remote-Host:demo.olvex.example",
        "User-Agent:OlvexPCClient", "x-Odd-Case: spaced "});
  Get("/kpr/ov-user-api-ntk/company/url/demo.olvex.example");

  auto requests = server->Requests();
  // Requests stand in the order they came: the POST is entry 0 and the GET entry 1.
  ASSERT_EQ(requests.size(), 2u);
  const ReceivedRequest& r = requests[0];
  EXPECT_EQ(r.scheme, "https");
  EXPECT_EQ(r.method, "POST");
  // The query string stays part of the recorded path.
  EXPECT_EQ(r.path, "/ov-vms/sig/get/usersig?x=1");
  EXPECT_EQ(r.body, body);
  // libcurl puts Host and Accept first and Content-Length after the custom lines.
  std::vector<std::string> names = r.HeaderNames();
  std::vector<std::string> custom;
  for (const auto& n : names)
    if (n != "Host" && n != "Accept" && n != "Content-Length") custom.push_back(n);
  // Compares names as written and in order, which a map of headers would lose.
  EXPECT_EQ(custom, (std::vector<std::string>{"Content-Type", "Authorization", "Authtype",
                                              "Remote-Host", "User-Agent", "x-Odd-Case"}));
  // Lookup ignores case although the record keeps it, so "content-type" and "X-ODD-CASE" both find
  // their lines.
  EXPECT_EQ(r.Header("content-type"), "application/json;charset=UTF-8");
  EXPECT_EQ(r.Header("Authorization"), "tok");
  EXPECT_EQ(r.Header("X-ODD-CASE"), " spaced ");  // blanks kept as sent
  // An absent header gives nullopt, which is distinct from a header with an empty value.
  EXPECT_EQ(r.Header("Cookie"), std::nullopt);
  EXPECT_EQ(requests[1].method, "GET");
  EXPECT_TRUE(requests[1].body.empty());

  server->ClearRequests();
  EXPECT_TRUE(server->Requests().empty());
}

// Takes hosts, CA and keys from the settings file, as a program under test would, then fetches by
// the public host names through the connect_to entries.
TEST_F(LocalBackendTest, SettingsFileReachesPicturesAndSignedInstaller) {
  auto kv = ReadSettings(server->settingsFile());
  EXPECT_EQ(kv["host.production"], server->host());
  EXPECT_EQ(kv["host.test"], server->host());
  EXPECT_EQ(kv["ca.bundle"], server->caBundle());
  EXPECT_EQ(kv["publisher.keys"], server->publisherKeyHex());
  // Each entry redirects the connection for a host name to the local server while the URL keeps
  // that name. Without them the names below would be looked up for real.
  std::vector<std::string> connectTo = Split(kv["net.connect_to"], ',');
  ASSERT_FALSE(connectTo.empty());

  // The picture host by its own name, port 443 and port 80 (plain), as the download tasks see it.
  Fetched cover = Fetch("https://pictures.olvex.example/covers/3001.png", server->caBundle(), {},
                        nullptr, connectTo);
  ASSERT_EQ(cover.rc, CURLE_OK) << curl_easy_strerror(cover.rc);
  // The eight bytes that open every PNG file, so an error page cannot pass as a picture.
  EXPECT_EQ(cover.body.substr(0, 8), "\x89PNG\r\n\x1a\n");
  Fetched plain = Fetch("http://pictures.olvex.example/covers/3005.png", "", {}, nullptr, connectTo);
  ASSERT_EQ(plain.rc, CURLE_OK) << curl_easy_strerror(plain.rc);
  EXPECT_EQ(plain.body.substr(0, 4), "\x89PNG");
  // The last record entry belongs to the fetch just made and shows that it arrived unencrypted,
  // which is also why no CA was passed.
  EXPECT_EQ(server->Requests().back().scheme, "http");
  Fetched missing = Fetch("https://pictures.olvex.example/covers/none.png", server->caBundle(),
                          {}, nullptr, connectTo);
  EXPECT_EQ(missing.status, 404);

  auto download = [&](const std::string& name) {
    return Fetch("https://downloads.olvex.example/updates/" + name, server->caBundle(), {},
                 nullptr, connectTo)
        .body;
  };
  const std::string setup = download("olvex-setup-1.0.6.0.run");
  // 2.5 MiB, that is 2.5 * 1024 * 1024. The exact size also rules out an error text, as the lambda
  // returns only the body.
  EXPECT_EQ(setup.size(), 2621440u);
  EXPECT_TRUE(Ed25519Verifies(server->publisherKeyHex(), setup,
                              download("olvex-setup-1.0.6.0.run.sig")));
  EXPECT_FALSE(Ed25519Verifies(server->publisherKeyHex(), download("olvex-setup-tampered.run"),
                               download("olvex-setup-tampered.run.sig")));
  const std::string foreignSig = download("olvex-setup-foreign.run.sig");
  // Checked against the same bytes with both keys: the signature is sound and fails only because
  // it was made with a key that is not the publisher's.
  EXPECT_FALSE(Ed25519Verifies(server->publisherKeyHex(), setup, foreignSig));
  EXPECT_TRUE(Ed25519Verifies(server->foreignKeyHex(), setup, foreignSig));
}

// Makes its own servers in place of the suite's shared one, because it has to see them end.
TEST(LocalBackendProcessTest, ServersRunSideBySideAndLeaveNothingBehind) {
  // Declared outside the block so that the path is still known once the server is destroyed.
  std::string dir;
  {
    LocalBackend a;
    LocalBackend b;
    EXPECT_NE(a.port(), b.port());
    EXPECT_NE(a.caBundle(), b.caBundle());
    dir = a.stateDir();
    Fetched f = Fetch(a.url("/kpr/ov-user-api-ntk/company/url/demo.olvex.example"), b.caBundle(),
                      {});
    // Each server has its own CA: b's does not vouch for a.
    EXPECT_EQ(f.rc, CURLE_PEER_FAILED_VERIFICATION);
  }
  // Both destructors have run by now. A stream that will not open shows that the CA file is gone.
  std::ifstream gone(dir + "/ca.pem");
  EXPECT_FALSE(gone.good());
}

TEST(LocalBackendProcessTest, FixtureNeverDestroyedLeavesNoServerNorFolder) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child keeps the parent's note path
  // The process id keeps parallel test runs from sharing a note. The child inherits the finished
  // string through the fork.
  const std::string note =
      ::testing::TempDir() + "/olvex-backend-note-" + std::to_string(::getpid());
  // The child leaves through _Exit, which runs no destructors or exit handlers, so the server gets
  // no order to stop. The unnamed ofstream is destroyed at the end of its own statement, so the
  // note is on disk before that.
  EXPECT_EXIT(
      {
        auto* leaked = new LocalBackend();
        std::ofstream(note) << leaked->stateDir() << "\n" << leaked->port();
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  std::ifstream in(note);
  std::string dir;
  int port = 0;
  // Without a folder and a port the wait below would have nothing to watch.
  ASSERT_TRUE(in >> dir >> port);
  std::remove(note.c_str());
  // The orphaned server notices within a second, deletes its folder and ends.
  FetchOptions o;
  o.timeoutMs = 2000;
  // Only a connection that cannot be made counts as ended. Any other result, even a time-out or a
  // protocol error, means that something still listens on the port.
  auto refused = [&] {
    return olvex::test::Fetch("http://127.0.0.1:" + std::to_string(port) + "/", o).rc ==
           CURLE_COULDNT_CONNECT;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Folder and port may go at different moments, so the loop waits for both. The checks after it
  // then tell which one was left.
  while ((std::filesystem::exists(dir) || !refused()) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(std::filesystem::exists(dir));
  EXPECT_TRUE(refused());
}

}  // namespace
}  // namespace olvex::test

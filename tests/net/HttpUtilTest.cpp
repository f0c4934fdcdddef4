// The transport against the local back end: exact header lines, bodies as received, statuses
// that are not failures, redirects not followed, time-outs, and the multipart upload.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "net/HttpUtil.h"
#include "tests/net/NetTestSupport.h"

namespace nettest {
namespace {

// All tests share the process's one back end, so what a previous test scripted or requested would
// still be there. The tests count requests and take the last one, and rely on this clean start.
class HttpUtilTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Backend().Reset();
    Backend().ClearRequests();
  }
  std::string Url(const char* path) { return Backend().url(path); }
};

// The header names that the caller controls, in the order they went out.
std::vector<std::string> OwnHeaderNames(const ReceivedRequest& r) {
  std::vector<std::string> names;
  for (const std::string& n : r.HeaderNames()) {
    // These four are added by the HTTP library or depend on the body, so they are left out. A
    // further header that the library began to add would stay in the list and fail the exact
    // comparisons below.
    if (n != "Host" && n != "Accept" && n != "Content-Length" && n != "Expect") names.push_back(n);
  }
  return names;
}

TEST_F(HttpUtilTest, PostSendsContentTypeFirstThenHeadersInNameOrder) {
  Backend().Script("POST", "/t/post", ScriptedReply::Json(200, R"({"code":0})"));
  HttpHeaderMap headers;
  // The map is filled in the order User-Agent, Remote-Host, Authorization, yet the lines go out as
  // Authorization, Remote-Host, User-Agent. Content-Type comes before them all, although by name
  // it would fall second.
  headers["User-Agent"] = "OlvexPCClient";
  headers["Remote-Host"] = "demo.olvex.example";
  headers["Authorization"] = "tok";
  std::string reply;
  ASSERT_EQ(CHttpUtil::HttpPost(Url("/t/post"), headers, R"({"a":"b"})", reply), 0);
  EXPECT_EQ(reply, R"({"code":0})");
  ReceivedRequest r = LastRequest();
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.body, R"({"a":"b"})");
  EXPECT_EQ(OwnHeaderNames(r), (std::vector<std::string>{"Content-Type", "Authorization", "Remote-Host", "User-Agent"}));
  EXPECT_EQ(r.Header("Content-Type"), "application/json;charset=UTF-8");
  EXPECT_EQ(r.Header("Remote-Host"), "demo.olvex.example");  // no blank after the colon
}

TEST_F(HttpUtilTest, GetAlsoSendsTheJsonContentTypeAndAnEmptyMapAddsNothingElse) {
  Backend().Script("GET", "/t/get", ScriptedReply::Json(200, "{}"));
  std::string reply;
  // The type line is sent although a GET has no body; with an empty map it is the one header left
  // after the filter.
  ASSERT_EQ(CHttpUtil::HttpGet(Url("/t/get"), {}, reply), 0);
  ReceivedRequest r = LastRequest();
  EXPECT_EQ(r.method, "GET");
  EXPECT_EQ(r.body, "");
  EXPECT_EQ(OwnHeaderNames(r), std::vector<std::string>{"Content-Type"});
}

TEST_F(HttpUtilTest, ErrorStatusIsACompletedTransferWithItsBody) {
  Backend().Script("POST", "/t/500", ScriptedReply::Json(500, R"({"error":"boom"})"));
  std::string reply;
  // The result tells only whether the transfer completed, so a 500 gives 0 like a 200. A caller
  // has to read the failure out of the body.
  EXPECT_EQ(CHttpUtil::HttpPost(Url("/t/500"), {}, "", reply), 0);
  EXPECT_EQ(reply, R"({"error":"boom"})");
}

TEST_F(HttpUtilTest, ChunkedBodyWithZeroBytesArrivesWhole) {
  ScriptedReply s;
  // The length is given because a plain literal would end at its first zero byte, after "ab".
  // Seven characters up to the second pair of zeros and the 22 letters from e to z make 29.
  s.body = std::string("ab\0cd\0\0efghijklmnopqrstuvwxyz", 29);
  s.chunked = true;
  // Pieces of 3 cut the 29 bytes into nine full chunks and one of 2. The first piece ends in a
  // zero byte, so joining the pieces as C strings would lose data.
  s.chunkSize = 3;
  Backend().Script("GET", "/t/chunks", s);
  std::string reply;
  ASSERT_EQ(CHttpUtil::HttpGet(Url("/t/chunks"), {}, reply), 0);
  EXPECT_EQ(reply, s.body);
}

TEST_F(HttpUtilTest, RedirectIsNotFollowed) {
  ScriptedReply s;
  s.status = 302;
  s.redirect = "/t/elsewhere";
  s.body = "moved";
  Backend().Script("GET", "/t/redirect", s);
  std::string reply;
  ASSERT_EQ(CHttpUtil::HttpGet(Url("/t/redirect"), {}, reply), 0);
  EXPECT_EQ(reply, "moved");
  // The body is that of the 302 itself, and the single request shows that the target was not
  // fetched behind the caller's back.
  EXPECT_EQ(Backend().Requests().size(), 1u);
}

TEST_F(HttpUtilTest, TransferFailuresReturnTheLibraryCode) {
  std::string reply;
  EXPECT_NE(CHttpUtil::HttpGet("https://127.0.0.1:1/x", {}, reply), 0);  // nothing listens
  EXPECT_EQ(reply, "");

  // A reset on a new connection (a thread of its own has none kept alive).
  ScriptedReply reset;
  reset.reset = true;
  Backend().Script("POST", "/t/reset", reset);
  // On the main thread the request could go out on a connection kept from an earlier call, where a
  // reset leads to a second attempt instead of a failure. The join comes first because the lambda
  // writes to reply, which is used again below.
  std::thread([&] { EXPECT_NE(CHttpUtil::HttpPost(Url("/t/reset"), {}, "{}", reply), 0); }).join();

  Backend().Script("POST", "/t/broken", BrokenTransfer());
  // The head of the reply arrives but none of its body, so the code is an error while reply stays
  // empty.
  EXPECT_EQ(CHttpUtil::HttpPost(Url("/t/broken"), {}, "{}", reply), 18);  // partial file
  EXPECT_EQ(reply, "");

  // A certificate that does not verify for the name used.
  EXPECT_NE(CHttpUtil::HttpGet("https://127.0.0.2:" + std::to_string(Backend().port()) + "/x", {}, reply), 0);
}

TEST_F(HttpUtilTest, TotalTimeOutEndsASlowReply) {
  ScriptedReply slow = ScriptedReply::Json(200, "{}");
  // The delay lies beyond the upper bound of 13 seconds checked below. A call that simply waited
  // for the reply would take 14 seconds and miss both the code and the bound.
  slow.delayMs = 14000;
  Backend().Script("GET", "/t/slow", slow);
  std::string reply;
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(CHttpUtil::HttpGet(Url("/t/slow"), {}, reply), 28);  // operation timed out
  auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GT(seconds, 9.0);
  EXPECT_LT(seconds, 13.0);
}

TEST_F(HttpUtilTest, ReplyOverTheSizeLimitIsAFailedTransfer) {
  std::string reply;
  // 4194304 is 4 times 1024 times 1024, exactly the limit. A reply of just that size still
  // succeeds; the first byte more is what fails.
  ASSERT_EQ(CHttpUtil::HttpGet(Url("/pictures/blob-4194304.bin"), {}, reply), 0);
  EXPECT_EQ(reply.size(), CHttpUtil::kMaxReplyBytes);

  ScriptedReply chunked;  // no length announced: the limit is met while the body arrives
  chunked.body = std::string(CHttpUtil::kMaxReplyBytes + 1, 'x');
  chunked.chunked = true;
  chunked.chunkSize = 65536;
  Backend().Script("POST", "/t/huge", chunked);
  for (int i = 0; i < 2; ++i) {
    // Without this, the first pass would start with the 4194304 bytes of the accepted reply still
    // in the string.
    reply.clear();
    int result = i == 0 ? CHttpUtil::HttpGet(Url("/pictures/blob-4194305.bin"), {}, reply)
                        : CHttpUtil::HttpPost(Url("/t/huge"), {}, "{}", reply);
    EXPECT_EQ(result, 23) << i;  // write error: the callback refused
    // What arrived before the refusal may remain in reply, so its size is bounded here and not
    // expected to be zero. Callers must go by the result, not by whether reply has text.
    EXPECT_LE(reply.size(), CHttpUtil::kMaxReplyBytes);
  }
}

TEST_F(HttpUtilTest, CallsOfOneThreadReuseItsConnectionAndNoOtherThreadTakesIt) {
  // Scripted replies are used up one per request, so each of the three calls needs its own.
  Backend().Script("*", "/t/keep", ScriptedReply::Json(200, "{}"));
  Backend().Script("*", "/t/keep", ScriptedReply::Json(200, "{}"));
  Backend().Script("*", "/t/keep", ScriptedReply::Json(200, "{}"));
  auto call = [this](bool post) {
    std::string reply;
    int result = post ? CHttpUtil::HttpPost(Url("/t/keep"), {}, "{}", reply) : CHttpUtil::HttpGet(Url("/t/keep"), {}, reply);
    EXPECT_EQ(result, 0);
  };
  // A POST and then a GET run on one thread, which shows that the two methods share the kept
  // connection. Joining before the next thread starts also fixes the order: requests 0 and 1 come
  // from here, request 2 from the other thread.
  std::thread([&] {
    call(true);
    call(false);
  }).join();
  std::thread([&] { call(false); }).join();
  auto requests = Backend().Requests();
  // This stops the test when a request is missing, since the lines below index up to 2.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].connection, requests[1].connection);
  EXPECT_NE(requests[1].connection, requests[2].connection);
}

TEST_F(HttpUtilTest, KeptAliveConnectionThatTheServerDroppedIsReplaced) {
  std::string reply;
  // This call is made for the open connection it leaves behind on this thread; the next request
  // then goes out on it.
  ASSERT_EQ(CHttpUtil::HttpGet(Url("/t/first"), {}, reply), 0);
  ScriptedReply reset;
  reset.reset = true;
  // The order of the two scripts matters: the reset answers the first attempt, and the JSON reply
  // is left for the second.
  Backend().Script("GET", "/t/again", reset);
  Backend().Script("GET", "/t/again", ScriptedReply::Json(200, R"({"code":0})"));
  reply.clear();
  EXPECT_EQ(CHttpUtil::HttpGet(Url("/t/again"), {}, reply), 0);
  EXPECT_EQ(reply, R"({"code":0})");
  auto requests = Backend().Requests();
  // One caller's GET to /t/again shows up twice at the server: 1 first request, 1 reset attempt
  // and 1 repeat make 3.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].connection, requests[1].connection);  // reset on the kept connection
  EXPECT_NE(requests[1].connection, requests[2].connection);  // sent again on a new one
}

TEST_F(HttpUtilTest, HeaderWithALineBreakIsNotSent) {
  std::string reply;
  // Put on the wire as it stands, the value would end the Authorization line and start a header of
  // its own. The call fails before anything leaves, hence the empty request list.
  EXPECT_NE(CHttpUtil::HttpGet(Url("/t/inject"), {{"Authorization", "tok\r\nX-Evil: 1"}}, reply), 0);
  EXPECT_TRUE(Backend().Requests().empty());
}

class UploadTest : public HttpUtilTest {
 protected:
  std::string WriteFile(const std::string& name, const std::string& bytes) {
    std::string path = Backend().stateDir() + "/" + name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete when the path is returned. Binary mode keeps the bytes unchanged.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
};

TEST_F(UploadTest, TwoPartsWithTheFileAsUnnamedZip) {
  Backend().Script("POST", "/t/upload", ScriptedReply::Json(200, R"({"code":0,"data":"u"})"));
  // The text has 14 characters, and the fifteenth byte is the literal's own closing zero. The
  // upload therefore has to carry one zero in the middle and one at the end.
  std::string content("PK\3\4 zip\0bytes", 15);
  std::string path = WriteFile("logs-2024.zip", content);
  std::string reply;
  ASSERT_EQ(CHttpUtil::HttpPostFile(Url("/t/upload"), {{"Authtype", "webc"}, {"Authorization", "tok"}}, path, reply), 0);
  EXPECT_EQ(reply, R"({"code":0,"data":"u"})");
  ReceivedRequest r = LastRequest();
  // The header is checked for presence first because the next line dereferences it.
  ASSERT_TRUE(r.Header("Content-Type").has_value());
  EXPECT_NE(r.Header("Content-Type")->find("multipart/form-data"), std::string::npos);
  EXPECT_EQ(r.Header("Authorization"), "tok");
  const std::string& b = r.body;
  size_t field = b.find("name=\"Content-Type\"");
  size_t file = b.find("name=\"file\"; filename=\"unnamed.zip\"");
  ASSERT_NE(field, std::string::npos);
  ASSERT_NE(file, std::string::npos);
  // The order of the two parts is fixed: the text field comes before the file.
  EXPECT_LT(field, file);
  // This text is looked for in the body, not in the request header tested above.
  EXPECT_NE(b.find("multipart/form-data; boundary=----YcnImnWeveSefeafbh32GkckNNy9svXAyz"), std::string::npos);
  // The blank line ends the part's head, then the content follows byte for byte up to the line
  // break. A length taken with strlen would cut it at its first zero.
  EXPECT_NE(b.find("Content-Type: application/octet-stream\r\n\r\n" + content + "\r\n"), std::string::npos);
  // The local file name must not reach the server in any part; the fixed unnamed.zip stands in its
  // place.
  EXPECT_EQ(b.find("logs-2024"), std::string::npos);
}

TEST_F(UploadTest, EmptyFileGoesAsAnEmptyPart) {
  Backend().Script("POST", "/t/upload", ScriptedReply::Json(200, "{}"));
  std::string reply;
  ASSERT_EQ(CHttpUtil::HttpPostFile(Url("/t/upload"), {}, WriteFile("empty.zip", ""), reply), 0);
  // Of the three line breaks at the end, one ends the type line, one is the blank line after the
  // part's head, and one closes the content, which has no bytes.
  EXPECT_NE(LastRequest().body.find("filename=\"unnamed.zip\"\r\nContent-Type: application/octet-stream\r\n\r\n\r\n"),
            std::string::npos);
}

TEST_F(UploadTest, UnreadableFileIsMinusOneAndNothingIsSent) {
  // A folder opens for reading too; its seek offset is no length to read.
  std::string folder = Backend().stateDir() + "/upload-folder.zip";
  std::filesystem::create_directories(folder);
  for (const std::string& path : {Backend().stateDir() + "/missing.zip", folder}) {
    SCOPED_TRACE(path);
    std::string reply;
    // The library's own codes are zero or positive, so -1 tells a caller that the file was the
    // trouble and not the transfer.
    EXPECT_EQ(CHttpUtil::HttpPostFile(Url("/t/upload"), {}, path, reply), -1);
    EXPECT_TRUE(Backend().Requests().empty());
    EXPECT_NE(ReadLog().find("fh == NULL"), std::string::npos);
  }
}

}  // namespace
}  // namespace nettest

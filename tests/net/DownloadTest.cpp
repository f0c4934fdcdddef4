// Picture downloads: the URL split, the fetch routine against the local back end (statuses,
// large, broken and stalled bodies, redirects), and the three tasks with their posts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/PathUtil.h"
#include "app/TextUtil.h"
#include "net/DownloadTask.h"
#include "net/Fetch.h"
#include "platform/toolkit/WindowRegistry.h"
#include "tests/net/NetTestSupport.h"
#include "tests/support/Files.h"

namespace nettest {
namespace {

namespace fs = std::filesystem;

TEST(DownloadUrlSplit, Table) {
  struct Case {
    const char* url;
    UrlSplitError error;
    bool https;
    int port;
    const char* host;
    const char* object;
  } cases[] = {
      {"https://pictures.olvex.example/a/b.png", UrlSplitError::kNone, true, 443, "pictures.olvex.example", "a/b.png"},
      {"http://p.example/x.jpg?v=2", UrlSplitError::kNone, false, 80, "p.example", "x.jpg?v=2"},
      {"http://p.example:8080/x.jpg", UrlSplitError::kNone, false, 80, "p.example:8080", "x.jpg"},
      {"https://p.example", UrlSplitError::kHttpsNoSlash, true, 443, "", ""},
      {"http://p.example", UrlSplitError::kHttpNoSlash, false, 80, "", ""},
      {"https://p.example/", UrlSplitError::kEmptyPart, true, 443, "p.example", ""},
      {"https:///x.png", UrlSplitError::kEmptyPart, true, 443, "", "x.png"},
      {"ftp://p.example/x.png", UrlSplitError::kNoScheme, false, 0, "", ""},
      {"see https://p.example/x.png", UrlSplitError::kNoScheme, false, 0, "", ""},  // scheme at the start only
      {"HTTPS://p.example/x.png", UrlSplitError::kNoScheme, false, 0, "", ""},
  };
  for (const Case& c : cases) {
    DownloadUrl u;
    EXPECT_EQ(SplitDownloadUrl(c.url, u), c.error) << c.url;
    // Host, object, port and scheme are compared only for kNone and kEmptyPart. For the other
    // errors the values in the row are not checked, so callers should not take them as a promise
    // about what SplitDownloadUrl leaves in its output.
    if (c.error == UrlSplitError::kNone || c.error == UrlSplitError::kEmptyPart) {
      EXPECT_EQ(u.https, c.https) << c.url;
      EXPECT_EQ(u.port, c.port) << c.url;
      EXPECT_EQ(u.host, c.host) << c.url;
      EXPECT_EQ(u.object, c.object) << c.url;
    }
  }
}

// Two treatments meet here. Characters such as ':', '*' and '?' are each replaced by an
// underscore, while a name with a slash, a backslash or a leading ".." is refused whole, with an
// empty string as the result. "..png" is refused even though it has no separator.
TEST(PictureFileName, StaysInsideThePictureFolder) {
  EXPECT_EQ(SafePictureFileName(u"123456789.jpg"), u"123456789.jpg");
  EXPECT_EQ(SafePictureFileName(u"demo.olvex.example.png"), u"demo.olvex.example.png");
  EXPECT_EQ(SafePictureFileName(u"a:b*c?.png"), u"a_b_c_.png");
  for (const char16_t* bad : {u"", u"../x.png", u"a/b.png", u"a\\b.png", u"..png"}) {
    EXPECT_EQ(SafePictureFileName(bad), u"") << WideToUtf8(bad);
  }
  // The length 7 counts the embedded NUL: a, NUL, b, '.', p, n, g. Without it the string would end
  // at the NUL and the test would only pass "a".
  EXPECT_EQ(SafePictureFileName(std::u16string(u"a\0b.png", 7)), u"");
}

class FetchTest : public ::testing::Test {
 protected:
  // Each test gets a folder named after itself, so FileCount sees no files of other tests, and a
  // cleared request list, so the tests that count or index requests start from none.
  void SetUp() override {
    Backend().Reset();
    Backend().ClearRequests();
    m_dir = Backend().stateDir() + "/fetch-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(m_dir);
  }
  std::u16string Target(const char* name = "out.bin") { return Utf8ToWide(m_dir + "/" + name); }
  // Files in the folder (a failed fetch leaves none, not even its temporary).
  size_t FileCount() { return static_cast<size_t>(std::distance(fs::directory_iterator(m_dir), {})); }
  static std::string Read(const std::u16string& path) { return olvex::test::ReadFileBytes(WideToUtf8(path)); }
  static std::string Pictures(const char* path) { return std::string("https://pictures.olvex.example") + path; }
  std::string m_dir;
};

TEST_F(FetchTest, StatusDecides) {
  struct Case {
    int status;
    FetchError error;
  } cases[] = {{200, FetchError::kNone},          {206, FetchError::kNone},
               {404, FetchError::kBadStatus},     {500, FetchError::kBadStatus},
               {401, FetchError::kAuthRequired},  {407, FetchError::kAuthRequired}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    ScriptedReply s;
    s.status = c.status;
    s.body = "picture-bytes";
    s.headers = {{"Content-Type", "image/png"}};
    Backend().Script("GET", "/covers/scripted.png", s);
    // Removes what the 200 or 206 row before it saved. Otherwise the count of 0 expected for the
    // 404 row would find the old file, and a success could be judged by stale bytes.
    fs::remove(WideToUtf8(Target()));
    FetchResult r = FetchToFile(Pictures("/covers/scripted.png"), Target());
    EXPECT_EQ(r.error, c.error);
    // The status is reported for refused replies too, which callers need for their log lines.
    EXPECT_EQ(r.status, c.status);
    if (c.error == FetchError::kNone) {
      EXPECT_EQ(Read(Target()), "picture-bytes");
      EXPECT_EQ(FileCount(), 1u);
    } else {
      EXPECT_EQ(FileCount(), 0u);
    }
  }
  // This is the request of the last row, the 407. Having no Authorization header shows that the
  // request went out without credentials. The expected User-Agent value includes its leading
  // space.
  ReceivedRequest last = LastRequest();
  EXPECT_EQ(last.Header("User-Agent"), " olvex_meeting");
  EXPECT_EQ(last.Header("Authorization"), std::nullopt);
}

TEST_F(FetchTest, LargeBodyArrivesWholeWithProgress) {
  uint64_t lastSeen = 0;
  uint64_t total = 0;
  FetchOptions options;
  // Keeps only the latest report, so the checks below require the final call to carry the full
  // 2621440 bytes both as received and as total. The captured locals must outlive the fetch, which
  // they do because FetchToFile returns its result only when it is done.
  options.progress = [&](uint64_t received, uint64_t size) {
    lastSeen = received;
    total = size;
  };
  FetchResult r = FetchToFile(Pictures("/blob-2621440.bin"), Target(), options);
  // Must stop the test on failure, since fs::file_size throws when the file is missing.
  ASSERT_TRUE(r.ok()) << static_cast<int>(r.error);
  EXPECT_EQ(r.bytes, 2621440u);
  EXPECT_EQ(fs::file_size(WideToUtf8(Target())), 2621440u);
  EXPECT_EQ(lastSeen, 2621440u);
  EXPECT_EQ(total, 2621440u);
}

// The four failures share one target and nothing is deleted between them, so the single count at
// the end speaks for them all.
TEST_F(FetchTest, BrokenStalledOversizedAndCancelledBodiesLeaveNoFile) {
  ScriptedReply cut;
  cut.body = std::string(5000, 'x');
  // The body is 5000 bytes and the connection ends after 1000, so the failure comes in the middle
  // of the body.
  cut.cutOffAfter = 1000;
  Backend().Script("GET", "/covers/cut.png", cut);
  EXPECT_EQ(FetchToFile(Pictures("/covers/cut.png"), Target()).error, FetchError::kBodyBroken);

  ScriptedReply stalled;
  stalled.body = "late";
  stalled.stallMs = 5000;
  Backend().Script("GET", "/covers/stall.png", stalled);
  FetchOptions quick;
  // The limit of 1 second is set against a stall of 5. The bound of 4000 ms below leaves room for
  // a slow machine yet is still shorter than the stall, so waiting the reply out would fail the
  // test.
  quick.stallSeconds = 1;
  auto began = std::chrono::steady_clock::now();
  EXPECT_EQ(FetchToFile(Pictures("/covers/stall.png"), Target(), quick).error, FetchError::kBodyBroken);
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(4000));

  FetchOptions small;
  small.maxBytes = 1000;
  EXPECT_EQ(FetchToFile(Pictures("/blob-2621440.bin"), Target(), small).error, FetchError::kTooLarge);

  // The flag is already set when the fetch starts, so this covers a cancel that comes before any
  // progress. The options hold a pointer to it, so the flag has to live as long as the fetch.
  std::atomic<bool> cancel{true};
  FetchOptions cancelled;
  cancelled.cancel = &cancel;
  EXPECT_EQ(FetchToFile(Pictures("/blob-2621440.bin"), Target(), cancelled).error, FetchError::kCancelled);
  EXPECT_EQ(FileCount(), 0u);
}

TEST_F(FetchTest, TotalTimeEndsADownloadThatTricklesFastEnoughNotToStall) {
  ScriptedReply trickle;
  trickle.body = std::string(100, 't');
  trickle.chunked = true;
  trickle.chunkSize = 1;
  trickle.chunkDelayMs = 100;  // 10 bytes a second, for 10 seconds
  Backend().Script("GET", "/covers/trickle.png", trickle);
  FetchOptions options;
  // A byte comes every 100 ms, well inside this limit, so the stall check alone would let all 10
  // seconds pass. Only the total of 1500 ms can end the download, after roughly 15 of the 100
  // bytes, and it reports the same kBodyBroken as a stall.
  options.stallSeconds = 1;
  options.totalTimeoutMs = 1500;
  auto began = std::chrono::steady_clock::now();
  EXPECT_EQ(FetchToFile(Pictures("/covers/trickle.png"), Target(), options).error, FetchError::kBodyBroken);
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(4000));
  EXPECT_EQ(FileCount(), 0u);
}

TEST_F(FetchTest, RedirectsFollowedButNeverFromHttpsToHttp) {
  ScriptedReply down;
  down.status = 302;
  down.redirect = "http://pictures.olvex.example/covers/1.png";
  Backend().Script("GET", "/covers/down.png", down);
  // Only failure is required here, not a particular error. The count after it shows that the
  // target of the refused redirect was not saved.
  EXPECT_FALSE(FetchToFile(Pictures("/covers/down.png"), Target()).ok());
  EXPECT_EQ(FileCount(), 0u);

  ScriptedReply up;
  up.status = 302;
  up.redirect = Pictures("/covers/1.png");
  Backend().Script("GET", "/covers/up.png", up);
  FetchResult r = FetchToFile("http://pictures.olvex.example/covers/up.png", Target());
  EXPECT_TRUE(r.ok()) << static_cast<int>(r.error);
  // A PNG file starts with one non-text byte followed by the letters "PNG", hence the offset of 1.
  // The check proves that the picture was saved and not the body of the redirect.
  EXPECT_EQ(Read(Target()).substr(1, 3), "PNG");
}

TEST_F(FetchTest, DownloadsOfOneThreadReuseItsConnection) {
  // A fresh thread starts with no connection of its own, whatever the test's main thread fetched
  // before. All three downloads write the same target, so a later success must be able to replace
  // an existing file.
  std::thread([&] {
    for (const char* path : {"/covers/1.png", "/covers/2.png", "/covers/3.png"}) {
      EXPECT_TRUE(FetchToFile(Pictures(path), Target()).ok()) << path;
    }
  }).join();
  auto requests = Backend().Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].connection, requests[1].connection);
  EXPECT_EQ(requests[1].connection, requests[2].connection);
}

TEST_F(FetchTest, DownloadsOnDifferentThreadsNeverShareAConnection) {
  // One after the other, each on a thread of its own: a connection kept alive by the first
  // must not be taken over by the second thread.
  for (int i = 0; i < 2; ++i) {
    // Joining inside the loop ends the first download before the second begins. Differing
    // connections therefore cannot be put down to two requests running at the same time.
    std::thread([&] { EXPECT_TRUE(FetchToFile(Pictures("/covers/1.png"), Target()).ok()); }).join();
  }
  auto requests = Backend().Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_NE(requests[0].connection, requests[1].connection);
}

// A port or user part passes the URL split as part of the host and is turned down afterwards as
// kSendFailed, even for 443, the default port of https. An empty object already fails the split,
// which gives kInvalidUrl. The empty request list shows that nothing reached the back end.
TEST_F(FetchTest, HostWithAPortOrUserPartIsNotContacted) {
  for (const char* url : {"https://pictures.olvex.example:443/covers/1.png", "https://me@pictures.olvex.example/covers/1.png"}) {
    EXPECT_EQ(FetchToFile(url, Target()).error, FetchError::kSendFailed) << url;
  }
  EXPECT_EQ(FetchToFile("https://pictures.olvex.example/", Target()).error, FetchError::kInvalidUrl);
  EXPECT_TRUE(Backend().Requests().empty());
}

class DownloadTaskTest : public FetchTest {
 protected:
  void SetUp() override {
    // Has to come first, because the folder name used by the lines below is set there.
    FetchTest::SetUp();
    SetModuleDirForTesting(Utf8ToWide(m_dir));
    ResetPathsForTesting();
    SetModuleDirForTesting(Utf8ToWide(m_dir));
    // The variable holds for the whole process, so TearDown takes it away again. It must be set
    // before a task works out the picture folder.
    setenv("XDG_CACHE_HOME", (m_dir + "/cache").c_str(), 1);
  }
  void TearDown() override {
    SetModuleDirForTesting(u"");
    unsetenv("XDG_CACHE_HOME");
  }
  // The picture folder is in the user's cache folder.
  std::u16string PictureDir() { return Utf8ToWide(m_dir + "/cache/olvex_interact/image"); }
};

TEST_F(DownloadTaskTest, CoverAndTenantLogoAreSavedInThePictureFolderAndPosted) {
  // The receivers stand in for the windows the tasks post to, so they exist before the first
  // Act().
  Receiver list(kMeetingListWndClass);
  Receiver tenants(kTenantsWndClass);
  DownTaskMeetingCoverReq(Pictures("/covers/1.png"), u"98765432105").Act();
  DownTaskTenantsLogoReq(Pictures("/logos/demo.png"), "demo.olvex.example").Act();
  // From the picture folder, "../../evil" would lead two levels up to cache/evil.png, the path
  // checked further down.
  DownTaskTenantsLogoReq(Pictures("/logos/demo.png"), "../../evil").Act();
  DownTaskMeetingCoverReq(Pictures("/covers/missing-404.png"), u"1").Act();
  // Posted messages wait until this call, so nothing can be read from the receivers before it.
  platform::DispatchPostedMessages();
  auto cover = list.Single<MeetingCoverInfo>(WM_COVER_READY);
  auto logo = tenants.Single<TenantLogoInfo>(WM_TENANT_LOGO_READY);
  ASSERT_TRUE(cover && logo);
  EXPECT_EQ(cover->key, u"98765432105");
  EXPECT_EQ(cover->path, PictureDir() + u"/98765432105.jpg");
  EXPECT_EQ(Read(cover->path).substr(1, 3), "PNG");
  EXPECT_EQ(logo->domain, "demo.olvex.example");
  EXPECT_EQ(logo->path, PictureDir() + u"/demo.olvex.example.png");
  EXPECT_TRUE(fs::exists(WideToUtf8(logo->path)));
  EXPECT_FALSE(fs::exists(m_dir + "/cache/evil.png"));
  // Two files, the cover and the logo: the 404 cover and the refused name leave nothing behind,
  // not even a temporary.
  EXPECT_EQ(std::distance(fs::directory_iterator(WideToUtf8(PictureDir())), {}), 2);
}

TEST_F(DownloadTaskTest, PicturesOverEightMebibytesAreRefused) {
  ScriptedReply unannounced;  // chunked: the size is known only as the body arrives
  // 8u << 20 is 8388608, the largest size accepted, so this body is one byte too long.
  unannounced.body = std::string((8u << 20) + 1, 'p');
  unannounced.chunked = true;
  unannounced.chunkSize = 1 << 20;
  Backend().Script("GET", "/covers/chunked-9m.png", unannounced);
  Receiver list(kMeetingListWndClass);
  Receiver tenants(kTenantsWndClass);
  Receiver start(kStartWndClass);
  // Exactly at the limit and still saved. The next task asks for one byte more and is refused,
  // which pins the boundary from both sides.
  DownTaskMeetingCoverReq(Pictures("/pictures/blob-8388608.bin"), u"8").Act();
  DownTaskMeetingCoverReq(Pictures("/pictures/blob-8388609.bin"), u"9").Act();
  DownTaskMeetingCoverReq(Pictures("/covers/chunked-9m.png"), u"10").Act();
  DownTaskTenantsLogoReq(Pictures("/pictures/blob-8388609.bin"), "big.olvex.example").Act();
  DowndTaskLogo(Pictures("/pictures/blob-8388609.bin"), Utf8ToWide(m_dir + "/logo.png")).Act();
  platform::DispatchPostedMessages();
  auto cover = list.Single<MeetingCoverInfo>(WM_COVER_READY);
  ASSERT_NE(cover, nullptr);
  EXPECT_EQ(cover->key, u"8");
  EXPECT_EQ(fs::file_size(WideToUtf8(cover->path)), 8u << 20);
  EXPECT_TRUE(tenants.messages.empty());
  EXPECT_TRUE(start.messages.empty());
  EXPECT_EQ(std::distance(fs::directory_iterator(WideToUtf8(PictureDir())), {}), 1);
  // The company logo goes to a path given by its caller and not to the picture folder, so the
  // count above does not cover it.
  EXPECT_FALSE(fs::exists(m_dir + "/logo.png"));
}

TEST_F(DownloadTaskTest, TwoTasksForOneFileLeaveItWhole) {
  ScriptedReply slow;
  slow.body = std::string(200000, 'a');
  slow.chunked = true;
  slow.chunkSize = 20000;
  // Ten chunks of 20000 bytes at 30 ms each stretch this reply to about 300 ms, leaving time for
  // the fast one to finish in between.
  slow.chunkDelayMs = 30;
  ScriptedReply fast;
  fast.body = std::string(200000, 'b');
  Backend().Script("GET", "/covers/same.png", slow);
  Backend().Script("GET", "/covers/same.png", fast);
  Receiver list(kMeetingListWndClass);
  {
    CThreadPool<DowndloadThreadPool> queue;
    // Both tasks carry the key "7" and so aim at the same 7.jpg. The test keeps no pointer to them
    // after handing them over.
    queue.QueueRequest(new DownTaskMeetingCoverReq(Pictures("/covers/same.png"), u"7"));
    queue.QueueRequest(new DownTaskMeetingCoverReq(Pictures("/covers/same.png"), u"7"));
    // Shut down before anything is read, so that both tasks have finished with the file and have
    // posted their messages.
    EXPECT_TRUE(queue.Shutdown());
  }
  platform::DispatchPostedMessages();
  EXPECT_EQ(list.messages.size(), 2u);
  std::string saved = Read(PictureDir() + u"/7.jpg");
  // Either download may be the last to land, but the file must be all 'a' or all 'b'. A mix or a
  // short file would mean that the two wrote into each other.
  EXPECT_TRUE(saved == slow.body || saved == fast.body);
  EXPECT_EQ(std::distance(fs::directory_iterator(WideToUtf8(PictureDir())), {}), 1);
}

TEST_F(DownloadTaskTest, CompanyLogoPostsItsPathOrLogsWhyNot) {
  Receiver start(kStartWndClass);
  std::u16string target = Utf8ToWide(m_dir + "/logo.png");
  DowndTaskLogo(Pictures("/logos/demo.png"), target).Act();
  // A target of its own, "logo.png2", keeps this failure apart from the file the first task saved.
  DowndTaskLogo(Pictures("/covers/missing-404.png"), target + u"2").Act();
  DowndTaskLogo("https://pictures.olvex.example", target).Act();
  DowndTaskLogo("https://pictures.olvex.example/", target).Act();
  DowndTaskLogo("ftp://pictures.olvex.example/x.png", target).Act();
  platform::DispatchPostedMessages();
  auto path = start.Single<std::u16string>(WM_LOGO_READY);
  // Five tasks run but only the first posts. The other four are told apart by their log lines
  // alone.
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(*path, target);
  std::string log = ReadLog();
  // The texts are matched literally, double space included. The number after "invalid url" tells
  // the cases apart: 2 for https without a slash after the host, 4 for an empty object, and none
  // for an unknown scheme.
  for (const char* line :
       {"DowndTaskLogo::Act, failed for dwStatusCode = 404  222! m_strLogoUrl = https://pictures.olvex.example/covers/missing-404.png",
        "DowndTaskLogo::Act, failed for invalid url 2! m_strLogoUrl = https://pictures.olvex.example",
        "DowndTaskLogo::Act, failed for invalid url 4! m_strLogoUrl = https://pictures.olvex.example/",
        "DowndTaskLogo::Act, failed for invalid url! m_strLogoUrl = ftp://pictures.olvex.example/x.png"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace nettest

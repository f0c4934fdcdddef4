// Timing of the back-end client against the local back end, each beside the curl tool doing
// the same work:
//   1. 50 covers of about 200 KB through the download queue (ten workers), and the same URLs
//      with `curl --parallel --parallel-max 10`;
//   2. 100 requests through the request queue (one worker), and 100 sequential `curl` runs.
// Run: build/release/bin/bench_net [rounds]   (prints the best of the rounds, in milliseconds)
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/GlobalData.h"
#include "app/PathUtil.h"
#include "app/TextUtil.h"
#include "net/DownloadTask.h"
#include "net/HttpRequst.h"
#include "platform/toolkit/WindowRegistry.h"
#include "tests/support/LocalBackend.h"

namespace {

using Clock = std::chrono::steady_clock;
// The result lines at the end of main spell out 50 and 100 in their text, so a change here has to
// be made there too.
constexpr int kCovers = 50;
constexpr int kRequests = 100;

// Stands in for the window that a queue's workers report to: it registers under that window's
// class name and counts each message delivered to it, whatever the message says.
class Counter : public platform::IMessageTarget {
 public:
  explicit Counter(std::u16string_view cls) : m_handle(platform::RegisterWindow(this, std::u16string(cls))) {}
  // Frees the class name, so the next round can register a new Counter under it.
  ~Counter() { platform::UnregisterWindow(m_handle); }
  void DeliverMessage(platform::Message&) override { ++count; }
  int count = 0;

 private:
  platform::HWND m_handle;
};

double Ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

// Pumps posted messages on the calling thread until n have arrived. There is no time limit, so n
// must match the number of messages the queued work really posts. It yields instead of sleeping,
// which keeps a sleep interval out of the measured time.
void WaitFor(Counter& counter, int n) {
  while (counter.count < n) {
    platform::DispatchPostedMessages();
    std::this_thread::yield();
  }
}

// Gives the command's exit code, or -1 if it could not be run or was ended by a signal. system()
// returns a wait status: exit code 22 arrives as 5632 (22 x 256) and is unpacked to 22.
int Shell(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string CoverUrl(int i) { return "https://pictures.olvex.example/cover-200k-" + std::to_string(i) + ".png"; }

}  // namespace

int main(int argc, char** argv) {
  // Text that is not a number reads as 0 and is raised to 1, so at least one round runs and the
  // best times are real.
  int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  olvex::test::LocalBackend backend;
  setenv("OLVEX_BUILD_SETTINGS", backend.settingsFile().c_str(), 1);
  setenv("XDG_CONFIG_HOME", (backend.stateDir() + "/config").c_str(), 1);
  CHttpUtil::GlobalInit();
  const std::string dir = backend.stateDir() + "/bench";
  // Also makes the parent folder; curl's -o does not create missing folders by itself.
  std::filesystem::create_directories(dir + "/curl");
  SetModuleDirForTesting(Utf8ToWide(dir));

  CGlobalData& g = *Singleton<CGlobalData>::GetInstance();
  g.m_strDomain = Utf8ToWide(olvex::test::SampleData::kTenant);
  g.m_strUserApi = backend.url("/ov-user/");

  // Redirects only the connection to the local port; the URL's host name still serves for the Host
  // header and the certificate check.
  std::string connectTo = " --connect-to pictures.olvex.example:443:127.0.0.1:" + std::to_string(backend.port());
  std::string curlBase = "curl -sS --fail --cacert '" + backend.caBundle() + "'";
  std::string parallel = curlBase + connectTo + " --parallel --parallel-max 10";
  for (int i = 0; i < kCovers; ++i) parallel += " -o '" + dir + "/curl/" + std::to_string(i) + ".png' " + CoverUrl(i);
  // One shell loop starts a new curl process per request, so each pays for its own start-up,
  // connection and TLS handshake. The first failure ends the loop with 1.
  std::string sequential = "for i in $(seq " + std::to_string(kRequests) + "); do " + curlBase +
                           " -o /dev/null -X POST -H 'Content-Type:application/json;charset=UTF-8'" +
                           " -H 'Remote-Host:" + olvex::test::SampleData::kTenant + "' -H 'User-Agent:OlvexPCClient' " +
                           backend.url("/ov-user/config/get") + " || exit 1; done";

  // Both queues are obtained before any clock starts, so creating them is not timed.
  auto* downloads = CDownloadQueue::GetInstance();
  auto* requests = CRequestQueue::GetInstance();
  double best[4] = {1e18, 1e18, 1e18, 1e18};
  for (int round = 0; round < rounds; ++round) {
    {
      // Registered before the first request is queued, so that even the earliest result finds its
      // receiver.
      Counter covers(kMeetingListWndClass);
      auto start = Clock::now();
      for (int i = 0; i < kCovers; ++i) {
        downloads->QueueRequest(new DownTaskMeetingCoverReq(CoverUrl(i), Utf8ToWide(std::to_string(i))));
      }
      WaitFor(covers, kCovers);
      best[0] = std::min(best[0], Ms(start));
    }
    {
      auto start = Clock::now();
      if (Shell(parallel) != 0) std::fprintf(stderr, "curl --parallel failed\n");
      best[1] = std::min(best[1], Ms(start));
    }
    {
      Counter company(kStartWndClass);
      auto start = Clock::now();
      for (int i = 0; i < kRequests; ++i) requests->QueueRequest(new CompanyInfoReq(RequestContext::FromGlobalData()));
      WaitFor(company, kRequests);
      best[2] = std::min(best[2], Ms(start));
    }
    {
      auto start = Clock::now();
      if (Shell(sequential) != 0) std::fprintf(stderr, "sequential curl failed\n");
      best[3] = std::min(best[3], Ms(start));
    }
  }
  std::printf("50 covers of ~200 KB, download queue:        %8.1f ms\n", best[0]);
  // The ratio is our time over curl's: 300 ms against 400 ms prints 0.75, and below 1 means the
  // queue was faster.
  std::printf("50 covers of ~200 KB, curl --parallel (10):   %8.1f ms   ratio %.2f\n", best[1], best[0] / best[1]);
  std::printf("100 requests, request queue:                  %8.1f ms\n", best[2]);
  std::printf("100 requests, sequential curl runs:           %8.1f ms   ratio %.2f\n", best[3], best[2] / best[3]);
  // The queues go while the backend still runs, since that local is destroyed only when main
  // returns.
  CDownloadQueue::DestroyInstance();
  CRequestQueue::DestroyInstance();
  return 0;
}

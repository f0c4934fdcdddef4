// WriteLog against the floor it is measured by: the same bytes written with one write() per
// line to an O_APPEND file and nothing else. Two figures: one writing thread, and four threads
// writing at once (each a quarter of the lines; the floor's four threads share one file too).
//
// Each batch writes kLines lines into a file truncated to its start beforehand; batches run in
// alternating pairs (WriteLog, floor, WriteLog, ...) after one discarded warm-up pair, with the
// writing threads made before the clock starts and woken for each batch (they sleep between).
// Prints one JSON line per figure for bench/run.sh's table: per pair the wall and CPU
// milliseconds of our batch and of the floor's.
// Usage: bench_log [pairs]   (default 11)
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/Log.h"

namespace {

constexpr int kLines = 50000;

std::string g_dir;
std::vector<std::string> g_lines;  // the UTF-16LE bytes of each line WriteLog wrote
size_t g_headerBytes = 0;

void LogLines(int first, int count) {
  for (int i = first; i < first + count; ++i) {
    WriteLog(kLogModule, "HttpRequst", 214, 4, "CHttpRequest::Run, url = %s, code = %d, elapsed = %d ms",
             "https://localhost:18443/api/v1/meeting/list?pageNum=1", i % 500, i % 97);
  }
}

// One run of WriteLog, cut back into lines, so the floor writes exactly the same bytes.
bool CaptureLines() {
  LogLines(0, kLines);
  std::ifstream in(GetLogFilePath(), std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  const std::string bytes = all.str();
  const std::string crlf("\r\0\n\0", 4);
  const size_t headerEnd = bytes.find(std::string("\r\0\n\0\r\0\n\0", 8));
  if (headerEnd == std::string::npos) return false;
  size_t start = headerEnd + 8;
  g_headerBytes = start;
  while (start < bytes.size()) {
    const size_t end = bytes.find(crlf, start);
    if (end == std::string::npos) break;
    g_lines.push_back(bytes.substr(start, end + 4 - start));
    start = end + 4;
  }
  return g_lines.size() == static_cast<size_t>(kLines);
}

// Writer threads made once; each batch hands every thread its part and sleeps until all end.
class Writers {
 public:
  explicit Writers(int count) {
    for (int i = 0; i < count; ++i) m_threads.emplace_back([this, i] { Loop(i); });
  }
  ~Writers() {
    {
      std::lock_guard<std::mutex> lock(m_lock);
      m_stop = true;
      ++m_generation;
    }
    m_start.notify_all();
    for (std::thread& t : m_threads) t.join();
  }
  int count() const { return static_cast<int>(m_threads.size()); }

  // Runs part(i) on thread i for every thread; returns when all have ended.
  void Run(std::function<void(int)> part) {
    std::unique_lock<std::mutex> lock(m_lock);
    m_part = std::move(part);
    m_running = count();
    ++m_generation;
    m_start.notify_all();
    m_ended.wait(lock, [this] { return m_running == 0; });
  }

 private:
  void Loop(int index) {
    unsigned seen = 0;
    for (;;) {
      std::function<void(int)> part;
      {
        std::unique_lock<std::mutex> lock(m_lock);
        m_start.wait(lock, [&] { return m_generation != seen; });
        seen = m_generation;
        if (m_stop) return;
        part = m_part;
      }
      part(index);
      std::lock_guard<std::mutex> lock(m_lock);
      if (--m_running == 0) m_ended.notify_one();
    }
  }

  std::mutex m_lock;
  std::condition_variable m_start;
  std::condition_variable m_ended;
  std::function<void(int)> m_part;
  unsigned m_generation = 0;
  int m_running = 0;
  bool m_stop = false;
  std::vector<std::thread> m_threads;
};

struct Sample {
  double wallMs;
  double cpuMs;
};

double CpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

template <class F>
Sample Timed(F&& batch) {
  const auto wall = std::chrono::steady_clock::now();
  const double cpu = CpuMs();
  batch();
  return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count(),
          CpuMs() - cpu};
}

// One batch of WriteLog: kLines lines, split over the writers (or the calling thread alone).
Sample LogBatch(Writers* writers) {
  if (truncate(GetLogFilePath().c_str(), static_cast<off_t>(g_headerBytes)) != 0) std::perror("truncate");
  if (writers == nullptr) return Timed([] { LogLines(0, kLines); });
  const int share = kLines / writers->count();
  return Timed([&] { writers->Run([share](int i) { LogLines(i * share, share); }); });
}

// The floor: the same lines, one write() each, into one O_APPEND file.
Sample PlainBatch(int fd, Writers* writers) {
  if (ftruncate(fd, 0) != 0) std::perror("ftruncate");
  auto write_lines = [fd](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
      if (write(fd, g_lines[i].data(), g_lines[i].size()) < 0) std::perror("write");
    }
  };
  if (writers == nullptr) return Timed([&] { write_lines(0, g_lines.size()); });
  const size_t share = g_lines.size() / static_cast<size_t>(writers->count());
  return Timed([&] { writers->Run([&](int i) { write_lines(i * share, (i + 1) * share); }); });
}

void Figure(const char* name, const char* goal, int threads, int pairs, int plainFd) {
  std::unique_ptr<Writers> writers;
  if (threads > 1) writers = std::make_unique<Writers>(threads);
  std::string json = std::string("{\"figure\": \"") + name + "\", \"reference\": \"plain write() per line\", " +
                     "\"kind\": \"time\", \"goal\": " + goal + ", \"pairs\": [";
  for (int p = 0; p <= pairs; ++p) {  // pair 0 warms up and is not reported
    const Sample ours = LogBatch(writers.get());
    const Sample floor = PlainBatch(plainFd, writers.get());
    if (p == 0) continue;
    char item[128];
    std::snprintf(item, sizeof item, "%s[%.3f, %.3f, %.3f, %.3f]", p > 1 ? ", " : "", ours.wallMs, ours.cpuMs,
                  floor.wallMs, floor.cpuMs);
    json += item;
  }
  json += "]}";
  std::printf("%s\n", json.c_str());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
  char pattern[] = "/tmp/olvex_bench_log_XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  g_dir = pattern;
  setenv("XDG_CONFIG_HOME", g_dir.c_str(), 1);
  ResetLogForTesting();
  if (!CaptureLines()) {
    std::fprintf(stderr, "bench_log: expected %d lines in the log, found %zu\n", kLines, g_lines.size());
    return 1;
  }
  const std::string plainPath = g_dir + "/plain.log";
  const int fd = open(plainPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    std::perror("open");
    return 1;
  }
  Figure("log writer, 1 thread", "1.3", 1, pairs, fd);
  Figure("log writer, 4 threads", "1.5", 4, pairs, fd);
  close(fd);
  std::filesystem::remove_all(g_dir);
  return 0;
}

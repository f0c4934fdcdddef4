// WriteLog against the floor it is measured by: the same bytes written with one write() per
// line and nothing else. Both write 100,000 lines per iteration into a fresh temporary folder;
// the last line printed is the ratio of their medians (goal: WriteLog within 1.3 times the loop).
#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/Log.h"

namespace {

constexpr int kLines = 100000;

std::string g_dir;
std::vector<std::string> g_lines;  // the UTF-16LE bytes of each line WriteLog wrote
size_t g_headerBytes = 0;

void LogLines() {
  for (int i = 0; i < kLines; ++i) {
    WriteLog(kLogModule, "HttpRequst", 214, 4, "CHttpRequest::Run, url = %s, code = %d, elapsed = %d ms",
             "https://localhost:18443/api/v1/meeting/list?pageNum=1", i % 500, i % 97);
  }
}

// One run of WriteLog, cut back into lines, so the plain loop writes exactly the same bytes.
void CaptureLines() {
  LogLines();
  std::ifstream in(GetLogFilePath(), std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  const std::string bytes = all.str();
  const std::string crlf("\r\0\n\0", 4);
  size_t start = bytes.find(std::string("\r\0\n\0\r\0\n\0", 8)) + 8;  // end of the header
  g_headerBytes = start;
  while (start < bytes.size()) {
    const size_t end = bytes.find(crlf, start);
    if (end == std::string::npos) break;
    g_lines.push_back(bytes.substr(start, end + 4 - start));
    start = end + 4;
  }
}

void BM_WriteLog(benchmark::State& state) {
  // Each repetition starts from files of the same size: the header only, and empty.
  if (truncate(GetLogFilePath().c_str(), static_cast<off_t>(g_headerBytes)) != 0) state.SkipWithError("truncate");
  for (auto _ : state) LogLines();
  state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_PlainWriteLoop(benchmark::State& state) {
  const std::string path = g_dir + "/plain.log";
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    state.SkipWithError("cannot open the plain file");
    return;
  }
  for (auto _ : state) {
    for (const std::string& line : g_lines) benchmark::DoNotOptimize(write(fd, line.data(), line.size()));
  }
  close(fd);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(g_lines.size()));
}

// Repetitions in random interleaving, compared by their medians: the machine may be busy.
BENCHMARK(BM_WriteLog)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(9);
BENCHMARK(BM_PlainWriteLoop)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(9);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.aggregate_name == "median") times_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Print() const {
    const auto log = times_.find("BM_WriteLog");
    const auto plain = times_.find("BM_PlainWriteLoop");
    if (log == times_.end() || plain == times_.end() || plain->second <= 0) return;
    std::printf("median: WriteLog %.1f ms, plain write() loop %.1f ms per %d lines: ratio %.2f (goal <= 1.30)\n",
                log->second, plain->second, kLines, log->second / plain->second);
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  char pattern[] = "/tmp/olvex_bench_log_XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  g_dir = pattern;
  setenv("XDG_CONFIG_HOME", g_dir.c_str(), 1);
  ResetLogForTesting();
  CaptureLines();
  if (g_lines.size() != static_cast<size_t>(kLines)) {
    std::fprintf(stderr, "expected %d lines in the log, found %zu\n", kLines, g_lines.size());
    return 1;
  }

  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Print();
  benchmark::Shutdown();
  std::filesystem::remove_all(g_dir);
  return 0;
}

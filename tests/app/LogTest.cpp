#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "app/Log.h"
#include "app/TextUtil.h"
#include "tests/support/Files.h"
#include "tests/support/TempDir.h"

using olvex::test::ReadFileBytes;
using olvex::test::TempDir;
using olvex::test::WriteFileBytes;

namespace {

std::string Header(const std::string& utcDate, const std::string& exe) {
  const std::string rule(67, '-');
  return "RecordDate: " + utcDate + " , ProcessName: " + exe + "\r\n" +
         "the style of log information in the log is: \r\n" + rule + "\r\n" +
         "HH-MM-SS-MS | ModuleName | [FileName, ErrLine] | ErrLevel | ErrInfo\r\n" + rule + "\r\n" +
         "LogLevel : \r\n1 --- serious error, \r\n2 --- common error, \r\n3 --- warning, \r\n"
         "4 --- information,\r\n5 --- debug information.\r\n\r\n";
}

std::string UtcDate() {
  const time_t now = time(nullptr);
  tm utc {};
  gmtime_r(&now, &utc);
  char buf[16];
  strftime(buf, sizeof buf, "%Y-%m-%d", &utc);
  return buf;
}

std::string ExeName() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf);
  const std::string path(buf, n > 0 ? static_cast<size_t>(n) : 0);
  return path.substr(path.rfind('/') + 1);
}

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", dir_.path().c_str(), 1);
    ResetLogForTesting();
  }
  void TearDown() override {
    ResetLogForTesting();
    unsetenv("XDG_CONFIG_HOME");
  }

  std::string LogFolder() const { return dir_ / "olvex_interact/obs-studio/logs_interact"; }

  // The file as raw bytes, and as UTF-8 text without the byte-order mark.
  std::string Bytes() const { return ReadFileBytes(GetLogFilePath()); }
  std::string Text() const {
    const std::string bytes = Bytes();
    std::u16string wide;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
      wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                           (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    }
    return WideToUtf8(wide);
  }
  // The lines after the header, each without its "\r\n".
  std::vector<std::string> Lines() const {
    std::string text = Text();
    const std::string header = Header(UtcDate(), ExeName());
    EXPECT_EQ(text.compare(0, header.size(), header), 0) << "header missing";
    text.erase(0, header.size());
    std::vector<std::string> lines;
    size_t start = 0, end;
    while ((end = text.find("\r\n", start)) != std::string::npos) {
      lines.push_back(text.substr(start, end - start));
      start = end + 2;
    }
    EXPECT_EQ(start, text.size()) << "a line without its line break";
    return lines;
  }

  TempDir dir_;
};

TEST_F(LogTest, FirstCallCreatesTheFileWithMarkAndHeader) {
  EXPECT_EQ(GetLogFilePath(), "");
  WriteLog(kLogModule, "Routine", 1, 4, "start");
  const std::string path = GetLogFilePath();
  ASSERT_EQ(path.substr(0, path.rfind('/')), LogFolder());
  const std::string name = path.substr(path.rfind('/') + 1);
  EXPECT_TRUE(std::regex_match(name, std::regex(ExeName() + R"(_\d{4}-\d{2}-\d{2}\[\d{2}-\d{2}-\d{2}-\d{3}\]\.log)")))
      << name;

  const std::string bytes = Bytes();
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  EXPECT_EQ(bytes[3], '\0');  // UTF-16LE: "R" then a zero byte
  EXPECT_EQ(Text(), Header(UtcDate(), ExeName()) + Lines().at(0) + "\r\n");
}

TEST_F(LogTest, LineCarriesTimeModuleSourceLineLevelAndMessage) {
  const time_t before = time(nullptr);
  const struct {
    const char* source;
    const char* format;
    const char* arg;
    std::string expected;
  } cases[] = {
      {"Routine", "CRoutine::Join2NormalUser, err = %d", nullptr, "Pavrel [Routine : 223] 2 CRoutine::Join2NormalUser, err = 5"},
      {"meeting/Routine", "CRoutine::Join2NormalUser, err = %d", nullptr, "Pavrel [Routine : 223] 2 CRoutine::Join2NormalUser, err = 5"},
      {"C:\\src\\meeting\\Routine", "%s", nullptr, "Pavrel [Routine : 223] 2 5"},
      {"TIM", "CTim::OnRecv, group = %s", "演示课堂", "Pavrel [TIM : 223] 2 CTim::OnRecv, group = 演示课堂"},
  };
  for (const auto& c : cases) {
    if (c.arg != nullptr) WriteLog(kLogModule, c.source, 223, 2, c.format, c.arg);
    else if (std::string(c.format) == "%s") WriteLog(kLogModule, c.source, 223, 2, "%s", "5");
    else WriteLog(kLogModule, c.source, 223, 2, c.format, 5);
  }
  const time_t after = time(nullptr);
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), std::size(cases));
  const std::regex stamp(R"((\d{2})/(\d{2})/(\d{2}) (\d{2}):(\d{2}):(\d{2}):(\d{3}) (.*))");
  for (size_t i = 0; i < lines.size(); ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[i], m, stamp)) << lines[i];
    EXPECT_EQ(m[8].str(), cases[i].expected);
    tm local {};
    local.tm_mon = std::stoi(m[1]) - 1;
    local.tm_mday = std::stoi(m[2]);
    local.tm_year = std::stoi(m[3]) + 100;
    local.tm_hour = std::stoi(m[4]);
    local.tm_min = std::stoi(m[5]);
    local.tm_sec = std::stoi(m[6]);
    local.tm_isdst = -1;
    const time_t written = mktime(&local);
    EXPECT_GE(written, before);
    EXPECT_LE(written, after);
  }
}

TEST_F(LogTest, LineOfMoreThan4095UnitsIsDroppedWhole) {
  // "MM/DD/YY HH:MM:SS:mmm Pavrel [T : 1] 4 " is 39 units; with "\r\n", 4054 units of message fill 4095.
  constexpr size_t kFits = 4095 - 39 - 2;
  const std::string emoji = "\xF0\x9F\x98\x80";  // one character, two UTF-16 units
  std::string han;
  for (size_t i = 0; i < kFits; ++i) han += "演";
  const struct {
    std::string message;
    bool written;
  } cases[] = {
      {std::string(kFits, 'a'), true},
      {std::string(kFits + 1, 'b'), false},
      {han, true},  // three bytes, one unit each: the limit counts units
      {han + "演", false},
      {std::string(kFits - 2, 'c') + emoji, true},
      {std::string(kFits - 1, 'd') + emoji, false},
  };
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    WriteLog(kLogModule, "T", 1, 4, "%s", c.message.c_str());
    WriteLog(kLogModule, "T", 1, 4, "short");
    if (c.written) expected.push_back(c.message);
    expected.push_back("short");
  }
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    ASSERT_GE(lines[i].size(), 39u);
    EXPECT_EQ(lines[i].substr(39), expected[i]) << "line " << i;
  }
}

TEST_F(LogTest, LevelsUpToSixAreWritten) {
  for (int level = 1; level <= 8; ++level) WriteLog(kLogModule, "T", 1, level, "level %d", level);
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 6u);
  for (int level = 1; level <= 6; ++level) {
    EXPECT_EQ(lines[level - 1].substr(22), "Pavrel [T : 1] " + std::to_string(level) + " level " + std::to_string(level));
  }
}

TEST_F(LogTest, SetUpIsRetriedUntilTheFolderCanBeMade) {
  // A file where the folder must go: nothing can be created below it, whoever runs the test.
  WriteFileBytes(dir_ / "olvex_interact", "in the way");
  WriteLog(kLogModule, "T", 1, 4, "lost");
  EXPECT_EQ(GetLogFilePath(), "");
  ASSERT_EQ(unlink((dir_ / "olvex_interact").c_str()), 0);

  WriteLog(kLogModule, "T", 1, 4, "kept");
  ASSERT_NE(GetLogFilePath(), "");
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(39), "kept");
}

// Four threads released at once, writing without any lock of the writer's: every line whole
// (long lines too, which take the kernel more than one page), each thread's lines in its order.
TEST_F(LogTest, LinesFromFourThreadsStayWholeAndInOrder) {
  constexpr int kThreads = 4;
  constexpr int kLines = 2000;
  WriteLog(kLogModule, "T", 1, 4, "set up");  // the file exists before the race
  std::atomic<bool> go{false};
  const auto writer = [&go](int t) {
    const std::string name = "Thread" + std::string(1, static_cast<char>('A' + t));
    const std::string padding(t % 2 == 0 ? 8 : 3000, static_cast<char>('a' + t));
    while (!go.load()) std::this_thread::yield();
    for (int i = 0; i < kLines; ++i) {
      WriteLog(kLogModule, name.c_str(), i, 4, "%s line %d %s", name.c_str(), i, padding.c_str());
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back(writer, t);
  go = true;
  for (std::thread& t : threads) t.join();

  const std::regex shape(
      R"(\d{2}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}:\d{3} Pavrel \[(Thread[A-D]) : (\d+)\] 4 (Thread[A-D]) line (\d+) )");
  int next[kThreads] = {};
  std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 1u + kThreads * kLines);
  lines.erase(lines.begin());
  for (const std::string& line : lines) {
    // The padding is compared whole, outside the pattern (a regex would recurse per character).
    const size_t cut = line.find_last_of(' ') + 1;
    const std::string head = line.substr(0, cut);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(head, m, shape)) << line.substr(0, 200);
    ASSERT_EQ(m[1], m[3]);
    ASSERT_EQ(m[2], m[4]);
    const int t = m.str(1).back() - 'A';
    ASSERT_EQ(line.substr(cut), std::string(t % 2 == 0 ? 8 : 3000, static_cast<char>('a' + t))) << "line cut or mixed";
    ASSERT_EQ(std::stoi(m[2]), next[t]) << "lines of one thread out of order";
    ++next[t];
  }
}

TEST_F(LogTest, MaskedReplyKeepsItsSecretOutOfTheFile) {
  const std::string reply = R"({"code":0,"data":{"userSig":"eJyrVkrxCc7Mzcz)";  // cut off mid-value
  WriteLog(kLogModule, "HttpRequst", 10, 4, "CImSigRequest::Run, reply = %s", MaskJsonMember(reply, "userSig").c_str());
  const std::string text = Text();
  EXPECT_EQ(text.find("eJyrVkrx"), std::string::npos);
  EXPECT_NE(text.find(R"(reply = {"code":0,"data":{"userSig":"***")"), std::string::npos);
}

}  // namespace

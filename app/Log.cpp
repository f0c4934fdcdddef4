// The log writer. One UTF-16LE file per run in the log folder, one O_APPEND write per line, no
// buffering in the program (a crash loses no written line). Each thread formats its line in its
// own buffers and hands the whole line to the kernel in one write() without any lock of ours:
// for a regular file opened O_APPEND the kernel appends each write whole at the then end of the
// file, so lines of threads logging at once never interleave and each thread's lines stay in
// its order. The lock covers only the set-up (and the test seam's reset).
#include "app/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <atomic>
#include <bit>
#include <mutex>

#include "app/PathUtil.h"
#include "app/TextUtil.h"

namespace {

constexpr int kThreshold = 6;
// A line, "\r\n" included, holds at most this many UTF-16 units; a longer one is dropped whole.
constexpr size_t kMaxLineUnits = 4095;
// Every UTF-8 byte yields at most one UTF-16 unit and every unit takes at most three bytes,
// so a line of more bytes than this cannot fit and needs no conversion to know it.
constexpr size_t kMaxLineBytes = 3 * kMaxLineUnits;

constexpr const char* kHeaderFormat =
    "RecordDate: %s , ProcessName: %s\r\n"
    "the style of log information in the log is: \r\n"
    "-------------------------------------------------------------------\r\n"
    "HH-MM-SS-MS | ModuleName | [FileName, ErrLine] | ErrLevel | ErrInfo\r\n"
    "-------------------------------------------------------------------\r\n"
    "LogLevel : \r\n"
    "1 --- serious error, \r\n"
    "2 --- common error, \r\n"
    "3 --- warning, \r\n"
    "4 --- information,\r\n"
    "5 --- debug information.\r\n"
    "\r\n";

struct Writer {
  std::mutex lock;  // the set-up, the reset and the path; never taken to write a line
  std::atomic<bool> initialised{false};
  std::atomic<int> fd{-1};  // set before `initialised`, read by every line's write
  std::string path;
};

Writer& TheWriter() {
  static Writer* writer = new Writer();  // never destroyed: threads may log during exit
  return *writer;
}

// One thread's line being formatted, and its local "MM/DD/YY HH:MM:SS" of `stampSecond`, rebuilt
// once a second.
struct LineBuffers {
  time_t stampSecond = -1;
  char stamp[32];
  size_t stampLength;
  char bytes[kMaxLineBytes + 1];
  char16_t line[kMaxLineUnits + 1];
};

LineBuffers& ThreadBuffers() {
  thread_local LineBuffers buffers;
  return buffers;
}

std::string ExecutableName() {
  const std::string path = WideToUtf8(GetModulePath());
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool MakeFolders(const std::string& path) {
  if (path.empty()) return false;
  for (size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos != path.size() && path[pos] != '/') continue;
    const std::string part = path.substr(0, pos);
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool WriteWhole(int fd, const void* data, size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Creates this run's file under a fresh time stamp; on any failure leaves nothing behind.
bool InitLog(Writer& w) {
  const std::string folder = WideToUtf8(GetLogsInteractDir());
  if (!MakeFolders(folder)) return false;

  timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local {};
  localtime_r(&now.tv_sec, &local);
  const std::string exe = ExecutableName();
  char name[512];
  const int nameLength = snprintf(name, sizeof name, "%s_%.4d-%.2d-%.2d[%.2d-%.2d-%.2d-%.3d].log", exe.c_str(),
                                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                  local.tm_min, local.tm_sec, static_cast<int>(now.tv_nsec / 1000000));
  if (nameLength < 0 || static_cast<size_t>(nameLength) >= sizeof name) return false;
  const std::string path = folder + "/" + name;

  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return false;

  tm utc {};
  gmtime_r(&now.tv_sec, &utc);
  char date[48];
  snprintf(date, sizeof date, "%.4d-%.2d-%.2d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
  char header[1024];
  int headerLength = snprintf(header, sizeof header, kHeaderFormat, date, exe.c_str());
  if (headerLength < 0) headerLength = 0;
  if (static_cast<size_t>(headerLength) >= sizeof header) headerLength = sizeof header - 1;

  std::u16string text = u"\xFEFF" + Utf8ToWide(std::string_view(header, static_cast<size_t>(headerLength)));
  std::string out(text.size() * 2, '\0');
  for (size_t i = 0; i < text.size(); ++i) {
    out[2 * i] = static_cast<char>(text[i] & 0xFF);
    out[2 * i + 1] = static_cast<char>(text[i] >> 8);
  }
  if (!WriteWhole(fd, out.data(), out.size())) {
    close(fd);
    unlink(path.c_str());
    return false;
  }
  w.fd.store(fd, std::memory_order_relaxed);
  w.path = path;
  w.initialised.store(true, std::memory_order_release);
  return true;
}

size_t PutDigits(char* out, unsigned value, int width) {
  for (int i = width - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return static_cast<size_t>(width);
}

bool Append(char* buf, size_t cap, size_t& used, std::string_view text) {
  if (text.size() >= cap - used) return false;
  std::memcpy(buf + used, text.data(), text.size());
  used += text.size();
  return true;
}

bool AppendInt(char* buf, size_t cap, size_t& used, int value) {
  char digits[16];
  size_t n = 0;
  unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  do {
    digits[sizeof digits - 1 - n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) digits[sizeof digits - 1 - n++] = '-';
  return Append(buf, cap, used, std::string_view(digits + sizeof digits - n, n));
}

const char* BaseName(const char* path) {
  if (path == nullptr) return "";
  const char* base = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == '/' || *p == '\\') base = p + 1;
  }
  return base;
}

}  // namespace

void WriteLog(const char* module, const char* sourceFile, int line, int level, const char* format, ...) {
  Writer& w = TheWriter();
  if (!w.initialised.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> guard(w.lock);  // two first calls at once create one file
    if (!w.initialised.load(std::memory_order_relaxed) && !InitLog(w)) return;
  }
  if (level > kThreshold || format == nullptr) return;
  LineBuffers& b = ThreadBuffers();

  timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  if (now.tv_sec != b.stampSecond) {
    tm local {};
    localtime_r(&now.tv_sec, &local);
    char* s = b.stamp;
    s += PutDigits(s, static_cast<unsigned>(local.tm_mon + 1), 2);
    *s++ = '/';
    s += PutDigits(s, static_cast<unsigned>(local.tm_mday), 2);
    *s++ = '/';
    s += PutDigits(s, static_cast<unsigned>(local.tm_year % 100), 2);
    *s++ = ' ';
    s += PutDigits(s, static_cast<unsigned>(local.tm_hour), 2);
    *s++ = ':';
    s += PutDigits(s, static_cast<unsigned>(local.tm_min), 2);
    *s++ = ':';
    s += PutDigits(s, static_cast<unsigned>(local.tm_sec), 2);
    b.stampLength = static_cast<size_t>(s - b.stamp);
    b.stampSecond = now.tv_sec;
  }

  char* const buf = b.bytes;
  const size_t cap = sizeof b.bytes;
  std::memcpy(buf, b.stamp, b.stampLength);
  size_t used = b.stampLength;
  // ":mmm Pavrel [Routine : 223] 2 " by hand: this runs for every line.
  buf[used++] = ':';
  used += PutDigits(buf + used, static_cast<unsigned>(now.tv_nsec / 1000000), 3);
  if (!Append(buf, cap, used, " ") || !Append(buf, cap, used, module != nullptr ? module : "") ||
      !Append(buf, cap, used, " [") || !Append(buf, cap, used, BaseName(sourceFile)) ||
      !Append(buf, cap, used, " : ") || !AppendInt(buf, cap, used, line) || !Append(buf, cap, used, "] ") ||
      !AppendInt(buf, cap, used, level) || !Append(buf, cap, used, " ")) {
    return;  // the prefix alone is too long for a line
  }

  va_list args;
  va_start(args, format);
  const int message = vsnprintf(buf + used, cap - used, format, args);
  va_end(args);
  if (message < 0 || static_cast<size_t>(message) + 2 > cap - 1 - used) return;  // cannot fit
  used += static_cast<size_t>(message);
  buf[used++] = '\r';
  buf[used++] = '\n';

  const size_t units = Utf8ToWideInto(std::string_view(buf, used), b.line, kMaxLineUnits);
  if (units > kMaxLineUnits) return;
  if constexpr (std::endian::native == std::endian::big) {
    for (size_t i = 0; i < units; ++i) b.line[i] = static_cast<char16_t>((b.line[i] >> 8) | (b.line[i] << 8));
  }
  // One write per line, no lock: O_APPEND keeps the line whole and in order (top of the file).
  // A failed write is ignored: the next line tries again at the then end of the file.
  const int fd = w.fd.load(std::memory_order_relaxed);
  if (fd >= 0) (void)!write(fd, b.line, units * sizeof(char16_t));
}

void ResetLogForTesting() {
  Writer& w = TheWriter();
  std::lock_guard<std::mutex> guard(w.lock);
  const int fd = w.fd.exchange(-1);
  if (fd >= 0) close(fd);
  w.path.clear();
  w.initialised.store(false, std::memory_order_release);
  ResetPathsForTesting();
}

std::string GetLogFilePath() {
  Writer& w = TheWriter();
  std::lock_guard<std::mutex> guard(w.lock);
  return w.path;
}

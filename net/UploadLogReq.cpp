/*
 * Act packs the files of three folders into one ZIP archive, posts it over HTTP and reports the
 * outcome to a window as a message. PackLogArchive walks the folders and hands each candidate name
 * to AddFile, which opens, checks and streams one file into the open archive. AddFile's result
 * steers the walk: a skipped file lets it go on, an archive failure ends it. The archive is
 * created before the folders are read, so its own identity is known when a listing turns it up.
 */
#include "net/UploadLogReq.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <minizip/zip.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <memory>

#include "app/Log.h"
#include "app/PathUtil.h"
#include "app/TextUtil.h"
#include "net/Json.h"
#include "net/Messages.h"
#include "platform/toolkit/WindowMessage.h"

namespace logupload {

namespace {

// The class list writes the upload's lines.
constexpr const char* kSource = "MeetingListWnd";

// Closes the descriptor on each return path of AddFile; the negative value of a failed open is
// left alone.
struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) close(fd);
  }
};

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};

// The entry's time stamp: the file's modification time, local, as ZIP keeps it.
zip_fileinfo EntryInfo(const struct stat& st) {
  zip_fileinfo info{};
  std::tm local{};
  const std::time_t t = st.st_mtime;
  // ZIP dates start in 1980 and tm_year counts from 1900, so 80 is the first year that fits. An
  // older or unconvertible time leaves the date fields zero.
  if (localtime_r(&t, &local) != nullptr && local.tm_year >= 80) {
    info.tmz_date.tm_sec = static_cast<unsigned>(local.tm_sec);
    info.tmz_date.tm_min = static_cast<unsigned>(local.tm_min);
    info.tmz_date.tm_hour = static_cast<unsigned>(local.tm_hour);
    info.tmz_date.tm_mday = static_cast<unsigned>(local.tm_mday);
    info.tmz_date.tm_mon = static_cast<unsigned>(local.tm_mon);
    info.tmz_date.tm_year = static_cast<unsigned>(local.tm_year + 1900);
  }
  // The Unix mode sits in the upper 16 bits of the external attributes: 0644 is 0x1A4 and gives
  // 0x01A40000. The mask drops the file type and set-id bits.
  info.external_fa = static_cast<uLong>(st.st_mode & 0777) << 16;
  return info;
}

// kSkipped leaves the archive as it was, so the next file can follow; kArchiveFailed means the
// archive itself could not be written.
enum class AddResult { kAdded, kSkipped, kArchiveFailed };

// Adds the regular file `name` of the folder `dirFd` (never through a link, never the archive).
AddResult AddFile(zipFile zip, int dirFd, const char* name, const struct stat& archive, PackedEntry* packed) {
  // O_NONBLOCK: a FIFO planted in a folder must not hang the open.
  FdCloser file{openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
  if (file.fd < 0) return AddResult::kSkipped;
  struct stat st{};
  // Tested on the open descriptor rather than the name, so a file replaced since the listing is
  // judged by what will be read.
  if (fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) return AddResult::kSkipped;
  // Device and inode identify a file under any path or hard link. Packing the archive into itself
  // would read back the bytes being written.
  if (st.st_dev == archive.st_dev && st.st_ino == archive.st_ino) return AddResult::kSkipped;

  const zip_fileinfo info = EntryInfo(st);
  // ZIP reserves 0xffffffff in its 32-bit size field as a pointer to the ZIP64 field, so sizes
  // from 4294967295 up need the 64-bit form. minizip must be told before any data is written.
  const int zip64 = static_cast<uint64_t>(st.st_size) >= 0xffffffffu ? 1 : 0;
  if (zipOpenNewFileInZip64(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION,
                            zip64) != ZIP_OK) {
    return AddResult::kArchiveFailed;
  }
  uint64_t total = 0;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = read(file.fd, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // end, or a read error: the entry keeps what was read
    if (zipWriteInFileInZip(zip, buffer, static_cast<unsigned>(n)) != ZIP_OK) {
      zipCloseFileInZip(zip);
      return AddResult::kArchiveFailed;
    }
    total += static_cast<uint64_t>(n);
  }
  // Closing the entry flushes the compressor and records the CRC and sizes, so it can fail after
  // every write has succeeded.
  if (zipCloseFileInZip(zip) != ZIP_OK) return AddResult::kArchiveFailed;
  // The size is the count of bytes stored, which can differ from st_size for a log that is still
  // growing.
  if (packed != nullptr) *packed = {name, total};
  return AddResult::kAdded;
}

}  // namespace

bool PackLogArchive(const std::string& archivePath, const std::vector<std::string>& folders,
                    std::vector<PackedEntry>* packed) {
  zipFile zip = zipOpen64(archivePath.c_str(), APPEND_STATUS_CREATE);
  if (zip == nullptr) return false;
  struct stat archive{};
  // Taken after zipOpen64 has created the file. Without this identity AddFile could not recognise
  // the archive, so a failure here keeps the loop from starting.
  bool ok = stat(archivePath.c_str(), &archive) == 0;

  for (size_t i = 0; ok && i < folders.size(); ++i) {
    std::unique_ptr<DIR, DirCloser> dir(opendir(folders[i].c_str()));
    if (!dir) continue;
    const int dirFd = dirfd(dir.get());
    while (ok) {
      const dirent* e = readdir(dir.get());
      if (e == nullptr) break;
      if (e->d_type == DT_DIR || e->d_type == DT_LNK) continue;  // DT_UNKNOWN: fstat decides
      PackedEntry entry;
      switch (AddFile(zip, dirFd, e->d_name, archive, &entry)) {
        case AddResult::kAdded:
          if (packed != nullptr) packed->push_back(std::move(entry));
          break;
        case AddResult::kSkipped:
          break;
        case AddResult::kArchiveFailed:
          ok = false;
          break;
      }
    }
  }
  // zipClose writes the central directory and frees the handle, so it must run after a failure
  // too, and before the unlink.
  if (zipClose(zip, nullptr) != ZIP_OK) ok = false;
  if (!ok) {
    unlink(archivePath.c_str());
    if (packed != nullptr) packed->clear();
  }
  return ok;
}

std::string ArchiveFileName() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  // For example, 12 s and 345678901 ns give 12345, hence "12345.zip".
  const long long ms = static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
  char name[256];
  std::snprintf(name, sizeof(name), "%lld.zip", ms);
  return name;
}

}  // namespace logupload

UploadLogReq::UploadLogReq(RequestContext context) : CRestRequest(std::move(context)) {}

void UploadLogReq::Act() {
  using logupload::kSource;
  const std::string logsDir = WideToUtf8(GetLogsInteractDir());
  const std::string parent = logsDir.substr(0, logsDir.rfind('/'));
  const std::string archive = parent + "/" + logupload::ArchiveFileName();
  if (!logupload::PackLogArchive(archive, {logsDir, WideToUtf8(GetObsLogsDir()), WideToUtf8(GetCrashesDir())})) {
    return;
  }

  std::string reply;
  // Stands when the host check refuses the domain and no post is made; below, 0 alone counts as
  // success.
  int res = kRequestNotSent;
  if (IsValidRemoteHost(m_context.domain)) {
    res = CHttpUtil::HttpPostFile(m_context.vmsApi + "vms/asset/file", MakeHeaders(true, true), archive, reply);
  }
  auto record = std::make_unique<UploadLogResult>();
  if (res != 0) {
    WriteLog(kLogModule, kSource, __LINE__, 4, "UploadLogReq::Act, error for http post failed! nRet = %d, result = %s",
             res, reply.c_str());
  } else {
    WriteLog(kLogModule, kSource, __LINE__, 4, "UploadLogReq::Act, result = %s", reply.c_str());
    rapidjson::Document doc;
    if (netjson::ParseObject(reply, doc)) {
      netjson::GetInt32(doc, "code", record->code);
      netjson::GetString(doc, "data", record->url);
    }
  }
  // Without that window nobody is told, and the unique_ptr frees the record.
  if (platform::HWND list = platform::FindWindowByClass(kMeetingListWndClass)) {
    platform::PostRecord(list, WM_UPLOAD_LOG, std::move(record));
  }
  // A failed transfer keeps the archive for a later look; an answered one is gone.
  if (res == 0) unlink(archive.c_str());
}

// The log upload: packs the diagnostic folders into one ZIP archive, posts it to the media
// service and hands the stored archive's address to the class list (WM_UPLOAD_LOG).
//
// Unlike the queued requests it runs at once on the calling (UI) thread, which is busy for the
// whole exchange.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/HttpRequst.h"

// Posted to the class list with WM_UPLOAD_LOG, on success and on a failed transfer alike.
struct UploadLogResult {
  int32_t code = -1;  // the reply's integer "code"; -1 without one or when the transfer failed
  std::string url;    // the reply's "data" when it is a string: where the archive is stored
};

namespace logupload {

// What a pack put into the archive.
struct PackedEntry {
  std::string name;  // the entry's name: the file's name alone
  uint64_t size = 0;
};

// Writes a standard ZIP archive (deflated entries, no password) at `archivePath` holding every
// regular file directly inside each of `folders`, in that order and in the order the system lists
// each folder. An entry is named by the file's name alone, so two folders can give two entries
// of one name. Symbolic links are not followed, sub-folders not entered, and the archive itself
// is never packed (wherever a folder leads). A missing folder or a file that cannot be read
// adds nothing. False (and no archive) when the archive cannot be created or written.
bool PackLogArchive(const std::string& archivePath, const std::vector<std::string>& folders,
                    std::vector<PackedEntry>* packed = nullptr);

// The archive's name: the milliseconds since the system started, in decimal, + ".zip".
std::string ArchiveFileName();

}  // namespace logupload

class UploadLogReq : public CRestRequest {
 public:
  explicit UploadLogReq(RequestContext context);
  // Packs, uploads, posts WM_UPLOAD_LOG to the class list and deletes the archive. Nothing
  // happens when the archive cannot be made; after a failed transfer the archive stays.
  void Act() override;
};

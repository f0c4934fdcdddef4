// The picture downloads, run on the download queue. Each saves one picture in the picture
// folder (GetImageCacheDir(), created when missing) and posts the saved path to
// its window; a download that fails posts nothing and the window keeps its default picture.
#pragma once

#include <string>

#include "net/Fetch.h"
#include "net/Messages.h"
#include "net/ThreadPool.h"

// Payload of WM_COVER_READY.
struct MeetingCoverInfo {
  std::u16string key;  // the class's meeting number, decimal
  std::u16string path;
};

// Payload of WM_TENANT_LOGO_READY.
struct TenantLogoInfo {
  std::string domain;
  std::u16string path;
};

// The company logo of the login window, saved at the path its maker chose; posts a
// std::u16string holding the path with WM_LOGO_READY. Failures are logged.
class DowndTaskLogo : public IDowndLoadBase {
 public:
  DowndTaskLogo(std::string logoUrl, std::u16string targetPath);
  void Act() override;
  std::string m_strLogoUrl;
  std::u16string m_strTargetPath;
};

// A class card's cover, saved as <key>.jpg.
class DownTaskMeetingCoverReq : public IDowndLoadBase {
 public:
  DownTaskMeetingCoverReq(std::string url, std::u16string key);
  void Act() override;
  std::string m_strUrl;
  std::u16string m_strKey;
  std::u16string m_strSavedPath;
};

// A remembered tenant's logo, saved as <domain>.png.
class DownTaskTenantsLogoReq : public IDowndLoadBase {
 public:
  DownTaskTenantsLogoReq(std::string url, std::string domain);
  void Act() override;
  std::string m_strUrl;
  std::string m_strDomain;
  std::u16string m_strSavedPath;
};

// What every picture download may take: 8 MiB and 60 seconds in all, so that no cover can fill
// the disk or hold a download worker for ever (the installer download has its own limits).
FetchOptions PictureFetchOptions();

// The picture folder (created when missing); empty when it cannot be made.
std::u16string EnsurePictureDir();

// `name` as a file name inside one folder: empty (refused) when it holds "/", "\", "..", a NUL
// or nothing; characters that no file name should carry become "_".
std::u16string SafePictureFileName(const std::u16string& name);

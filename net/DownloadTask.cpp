#include "net/DownloadTask.h"

#include <sys/stat.h>

#include <cerrno>

#include "app/PathUtil.h"
#include "app/TextUtil.h"
#include "net/RequestSupport.h"

namespace {

constexpr const char* kSource = "DowndTask";

void LogLogoFailure(const FetchResult& r, const std::string& url) {
  LogFetchFailure(kSource, "DowndTaskLogo::Act", r, url);
}

}  // namespace

// 8u << 20 is 8 * 1,048,576 = 8,388,608 bytes. The connect and stall limits keep their defaults,
// and no cancel flag is set.
FetchOptions PictureFetchOptions() {
  FetchOptions options;
  options.maxBytes = 8u << 20;
  options.totalTimeoutMs = 60000;
  return options;
}

std::u16string EnsurePictureDir() {
  std::u16string dir = GetImageCacheDir();
  std::string narrow = WideToUtf8(dir);
  // Creates only the last folder of the path, so its parent must exist. EEXIST is also reported
  // for a plain file of that name, which is why the stat below must confirm a directory.
  if (::mkdir(narrow.c_str(), 0755) != 0 && errno != EEXIST) return {};
  struct stat st {};
  if (::stat(narrow.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  return dir;
}

std::u16string SafePictureFileName(const std::u16string& name) {
  if (name.empty() || name.find(u"..") != std::u16string::npos) return {};
  std::u16string out;
  out.reserve(name.size());
  for (char16_t c : name) {
    // Separators and NUL refuse the whole name, while the characters below are replaced: "a:b.png"
    // becomes "a_b.png", but "a/b.png" gives an empty string.
    if (c == u'/' || c == u'\\' || c == 0) return {};
    bool odd = c < 0x20 || c == 0x7f || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' ||
               c == u'>' || c == u'|';
    out.push_back(odd ? u'_' : c);
  }
  return out;
}

DowndTaskLogo::DowndTaskLogo(std::string logoUrl, std::u16string targetPath)
    : m_strLogoUrl(std::move(logoUrl)), m_strTargetPath(std::move(targetPath)) {}

void DowndTaskLogo::Act() {
  // The result is not needed here: without a folder the fetch cannot create its temporary file,
  // and that failure is logged.
  EnsurePictureDir();
  FetchResult r = FetchToFile(m_strLogoUrl, m_strTargetPath, PictureFetchOptions());
  if (!r.ok()) {
    LogLogoFailure(r, m_strLogoUrl);
    return;
  }
  netreq::PostToWindow(kStartWndClass, WM_LOGO_READY, std::make_unique<std::u16string>(m_strTargetPath));
}

DownTaskMeetingCoverReq::DownTaskMeetingCoverReq(std::string url, std::u16string key)
    : m_strUrl(std::move(url)), m_strKey(std::move(key)) {}

void DownTaskMeetingCoverReq::Act() {
  std::u16string dir = EnsurePictureDir();
  std::u16string name = SafePictureFileName(m_strKey + u".jpg");
  if (dir.empty() || name.empty()) return;
  // Set before the fetch, so a non-empty m_strSavedPath does not prove that the picture was saved.
  m_strSavedPath = dir + u"/" + name;
  if (!FetchToFile(m_strUrl, m_strSavedPath, PictureFetchOptions()).ok()) return;
  auto info = std::make_unique<MeetingCoverInfo>();
  info->key = m_strKey;
  info->path = m_strSavedPath;
  netreq::PostToWindow(kMeetingListWndClass, WM_COVER_READY, std::move(info));
}

DownTaskTenantsLogoReq::DownTaskTenantsLogoReq(std::string url, std::string domain)
    : m_strUrl(std::move(url)), m_strDomain(std::move(domain)) {}

void DownTaskTenantsLogoReq::Act() {
  std::u16string dir = EnsurePictureDir();
  // The suffix is added before the check, so the complete file name is what gets checked.
  std::u16string name = SafePictureFileName(Utf8ToWide(m_strDomain) + u".png");
  if (dir.empty() || name.empty()) return;
  m_strSavedPath = dir + u"/" + name;
  if (!FetchToFile(m_strUrl, m_strSavedPath, PictureFetchOptions()).ok()) return;
  auto info = std::make_unique<TenantLogoInfo>();
  info->domain = m_strDomain;
  info->path = m_strSavedPath;
  netreq::PostToWindow(kTenantsWndClass, WM_TENANT_LOGO_READY, std::move(info));
}

/*
 * Runs the three picture downloads on one pattern: make sure the folder exists, settle the target
 * path, fetch with the shared limits, and hand a heap-allocated payload to a window only after
 * success. The logo task is given a finished path and logs the reason for a failure. The cover and
 * tenant tasks build a file name from their key or domain and end silently when the folder, the
 * name or the fetch fails.
 */
#include "net/DownloadTask.h"

#include <sys/stat.h>

#include <cerrno>

#include "app/Log.h"
#include "app/PathUtil.h"
#include "app/TextUtil.h"
#include "net/RequestSupport.h"

namespace {

constexpr const char* kSource = "DowndTask";

// `text` must be a string literal, since it is joined to its neighbours at compile time. The URL
// goes last in the arguments, after the values for placeholders in `text`. As a macro it logs the
// line of the case that used it.
#define LOGO_FAIL(text, ...) \
  WriteLog(kLogModule, kSource, __LINE__, 2, "DowndTaskLogo::Act, " text " m_strLogoUrl = %s", __VA_ARGS__)

void LogLogoFailure(const FetchResult& r, const std::string& url) {
  const char* u = url.c_str();
  switch (r.error) {
    case FetchError::kNone:
      break;
    case FetchError::kInitFailed:
      LOGO_FAIL("failed for hOpen = NULL!", u);
      break;
    case FetchError::kInvalidUrl:
      switch (r.urlError) {
        case UrlSplitError::kHttpsNoSlash:
          LOGO_FAIL("failed for invalid url 2!", u);
          break;
        case UrlSplitError::kHttpNoSlash:
          LOGO_FAIL("failed for invalid url 3!", u);
          break;
        case UrlSplitError::kEmptyPart:
          LOGO_FAIL("failed for invalid url 4!", u);
          break;
        // Takes kNoScheme, the one split failure without a case above.
        default:
          LOGO_FAIL("failed for invalid url!", u);
          break;
      }
      break;
    case FetchError::kOptionRefused:
      LOGO_FAIL("failed for InternetSetOption error!", u);
      break;
    case FetchError::kFileNotCreated:
      LOGO_FAIL("failed for fhDownloadFile = NULL!", u);
      break;
    case FetchError::kSendFailed:
      LOGO_FAIL("failed for HttpSendRequest error!", u);
      break;
    case FetchError::kStatusUnreadable:
      LOGO_FAIL("failed for HttpQueryInfo error!", u);
      break;
    case FetchError::kAuthRequired:
      LOGO_FAIL("failed for dwStatusCode = %d!", static_cast<int>(r.status), u);
      break;
    case FetchError::kBadStatus:
      LOGO_FAIL("failed for dwStatusCode = %d  222!", static_cast<int>(r.status), u);
      break;
    case FetchError::kBodyBroken:
    case FetchError::kCancelled:
    case FetchError::kTooLarge:
      LOGO_FAIL("failed for InternetReadFile error!", u);
      break;
    case FetchError::kNotSaved:
      LOGO_FAIL("failed for saving the file!", u);
      break;
  }
}

#undef LOGO_FAIL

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

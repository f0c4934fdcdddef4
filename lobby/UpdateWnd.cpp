#include "lobby/UpdateWnd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "app/BuildSettings.h"
#include "app/GlobalData.h"
#include "app/Log.h"
#include "app/MessageNumbers.h"
#include "app/PathUtil.h"
#include "app/Singleton.h"
#include "app/TextUtil.h"
#include "lobby/LobbyTexts.h"
#include "lobby/LobbyUi.h"
#include "lobby/UpdateRules.h"
#include "net/Fetch.h"
#include "net/InstallerSignature.h"
#include "platform/os/OpenUrl.h"
#include "platform/toolkit/ProgressUI.h"

using namespace platform;

static_assert(MessageNumbersDistinct({WM_DOWNLOAD_FINISHED, WM_DOWNLOAD_PROGRESS, WM_DOWNLOAD_FAILED}));

namespace {

constexpr const char* kSource = "UpdateWnd";
constexpr const char* kThreadFunction = "CUpdateWnd::DownloadTheadFunc";
constexpr const char16_t* kDownloadFailed = u"下载失败，请重试";
constexpr const char16_t* kInstallFailed = u"新版安装包安装失败，请联系管理员";
constexpr uint64_t kReadSize = 1u << 20;       // progress after every MiB, as the reads go
constexpr uint64_t kMaxSignatureBytes = 4096;  // a detached signature is 64 bytes

std::mutex g_exitMutex;
std::function<void(int)> g_exit;

void EndProgram(int code) {
  std::function<void(int)> exit;
  {
    std::lock_guard<std::mutex> lock(g_exitMutex);
    exit = g_exit;
  }
  if (exit) {
    exit(code);
    return;
  }
  std::_Exit(code);
}

UpdateInfo& Info() { return Singleton<CGlobalData>::GetInstance()->m_updateInfo; }

void SetText(CControlUI* control, const std::u16string& text) {
  if (control != nullptr) control->SetText(text);
}

void SetVisible(CControlUI* control, bool visible) {
  if (control != nullptr) control->SetVisible(visible);
}

std::string ReadSmallFile(const std::string& path, uint64_t limit) {
  std::string out;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return out;
  char buf[1024];
  ssize_t n = 0;
  while (out.size() <= limit && (n = ::read(fd, buf, sizeof(buf))) > 0) out.append(buf, static_cast<size_t>(n));
  ::close(fd);
  return out;
}

// Puts the verified file back under its name from the open descriptor, so the name the opener
// gets is the very file that was checked (the folder is the user's own, 0700).
bool BindNameToVerifiedFile(int fd, const std::string& path) {
  ::fchmod(fd, 0400);
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  const std::string fresh = path + ".verified";
  ::unlink(fresh.c_str());
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, fresh.c_str(), AT_SYMLINK_FOLLOW) != 0) return false;
  const bool bound = ::rename(fresh.c_str(), path.c_str()) == 0;
  ::unlink(fresh.c_str());  // still there when the name already was this file
  return bound;
}

// What a download cut short by the program's end left in the updates folder (the fetch
// routine's ".part-" files).
void RemoveUnfinishedDownloads(const std::string& dir) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (entry.path().filename().string().find(".part-") != std::string::npos) std::filesystem::remove(entry.path(), ec);
  }
}

}  // namespace

CUpdateWnd::CUpdateWnd() = default;

CUpdateWnd::~CUpdateWnd() { StopDownload(); }

void CUpdateWnd::SetProgramExitForTesting(std::function<void(int)> exit) {
  std::lock_guard<std::mutex> lock(g_exitMutex);
  g_exit = std::move(exit);
}

bool CUpdateWnd::Forced() const { return Info().forcedupdate; }

void CUpdateWnd::InitWindow() {
  m_self = GetHWND();
  m_pCancelBtn = FindControl(u"cancel.btn");
  m_pButtonRow = FindControl(u"horz.button");
  m_pProgressRow = FindControl(u"horz.progress");
  m_pTextRow = FindControl(u"horz.text");
  m_pDownloadText = FindControl(u"download.text");
  m_pTotalText = FindControl(u"total.text");
  m_pProgress = FindControlAs<CProgressUI>(u"progress");
  SetVisible(m_pCancelBtn, !Forced());
  SetStatus(u"更新至:");
}

void CUpdateWnd::SetStatus(const char16_t* prefix) {
  SetText(FindControl(u"status.text"), prefix + Utf8ToWide(Info().version) + u"版本");
}

void CUpdateWnd::OnClick(TNotifyUI& msg) {
  const std::u16string name = msg.pSender != nullptr ? msg.pSender->GetName() : std::u16string();
  if (name == u"cancel.btn" || name == u"close.btn") {
    if (Forced()) {
      EndProgram(0);
    } else {
      StopDownload();
      Close(0);
    }
  } else if (name == u"update.btn") {
    StartDownload();
  }
  WindowImplBase::OnClick(msg);
}

LRESULT CUpdateWnd::HandleCustomMessage(Message& msg, bool& handled) {
  switch (msg.id) {
    case WM_DOWNLOAD_PROGRESS:
      UpdateProgress(static_cast<uint32_t>(msg.wParam), static_cast<uint32_t>(msg.lParam));
      handled = true;
      return 0;
    case WM_DOWNLOAD_FAILED:
      handled = true;
      OnDownloadFailed();
      return 0;
    case WM_DOWNLOAD_FINISHED:
      handled = true;
      OnDownloadFinished();
      return 0;
    default:
      break;
  }
  return WindowImplBase::HandleCustomMessage(msg, handled);
}

LRESULT CUpdateWnd::OnClose(Message& msg, bool& handled) {
  // Closed by the frame (not after a refused installer): as close.btn.
  if (!m_closingAfterFailure) {
    if (Forced()) EndProgram(0);
    StopDownload();
  }
  return WindowImplBase::OnClose(msg, handled);
}

void CUpdateWnd::StartDownload() {
  if (m_hDownloadThread && m_pButtonRow != nullptr && !m_pButtonRow->IsVisible()) return;  // one at a time
  StopDownload();  // a failed download's thread, ended
  SetVisible(m_pButtonRow, false);
  SetVisible(m_pProgressRow, true);
  SetVisible(m_pTextRow, true);
  UpdateProgress(0, 0);
  SetStatus(u"正在下载更新");
  m_bCancel.store(false);
  m_url = Info().url;
  m_hDownloadThread = std::make_unique<std::thread>(&CUpdateWnd::DownloadTheadFunc, this);
}

void CUpdateWnd::StopDownload() {
  if (!m_hDownloadThread) return;
  m_bCancel.store(true);
  if (m_hDownloadThread->joinable()) m_hDownloadThread->join();
  m_hDownloadThread.reset();
}

void CUpdateWnd::ShowOffered() {
  SetVisible(m_pProgressRow, false);
  SetVisible(m_pTextRow, false);
  SetVisible(m_pButtonRow, true);
  SetVisible(m_pCancelBtn, !Forced());
  SetStatus(u"更新至:");
}

unsigned CUpdateWnd::DownloadTheadFunc(CUpdateWnd* window) {
  const std::string url = window->m_url;
  const HWND self = window->m_self;
  const auto failed = [self]() {
    PostMessage(self, WM_DOWNLOAD_FAILED);
    return 0u;
  };

  FetchResult check;
  DownloadUrl parts;
  check.urlError = SplitDownloadUrl(url, parts);
  if (check.urlError != UrlSplitError::kNone) {
    check.error = FetchError::kInvalidUrl;
    LogFetchFailure(kSource, kThreadFunction, check, url);
    return failed();
  }
  const std::u16string dir = GetUpdatesDir();
  if (dir.empty()) {
    WriteLog(kLogModule, kSource, __LINE__, 2, "%s, failed for CreateDirectory error! m_strLogoUrl = %s",
             kThreadFunction, url.c_str());
    return failed();
  }
  RemoveUnfinishedDownloads(WideToUtf8(dir));
  const std::string name = lobby::InstallerFileName(url);
  window->m_installerPath = dir + u"/" + Utf8ToWide(name);
  window->m_signaturePath = window->m_installerPath + u".sig";

  uint64_t nextReport = kReadSize;
  FetchOptions options;
  options.cancel = &window->m_bCancel;
  options.requireLength = true;
  options.readBytes = static_cast<long>(kReadSize);
  options.stallSeconds = 30;
  options.progress = [self, &nextReport](uint64_t received, uint64_t total) {
    if (received < nextReport || (total != 0 && received >= total)) return;
    while (nextReport <= received) nextReport += kReadSize;
    PostMessage(self, WM_DOWNLOAD_PROGRESS, static_cast<uint32_t>(received), static_cast<uint32_t>(total));
  };
  const FetchResult r = FetchToFile(url, window->m_installerPath, options);
  if (r.error == FetchError::kCancelled || window->m_bCancel.load()) return 0;
  if (!r.ok()) {
    LogFetchFailure(kSource, kThreadFunction, r, url);
    if (r.error == FetchError::kBodyBroken) {
      WriteLog(kLogModule, kSource, __LINE__, 2, "%s, received %llu of %lld bytes, m_strLogoUrl = %s",
               kThreadFunction, static_cast<unsigned long long>(r.bytes), static_cast<long long>(r.length),
               url.c_str());
    }
    return failed();
  }
  PostMessage(self, WM_DOWNLOAD_PROGRESS, static_cast<uint32_t>(r.bytes), static_cast<uint32_t>(r.length));

  FetchOptions signatureOptions;
  signatureOptions.cancel = &window->m_bCancel;
  signatureOptions.maxBytes = kMaxSignatureBytes;
  signatureOptions.totalTimeoutMs = 30000;
  const FetchResult s = FetchToFile(url + ".sig", window->m_signaturePath, signatureOptions);
  if (s.error == FetchError::kCancelled || window->m_bCancel.load()) return 0;
  // Without its signature the installer is refused by the check, as a bad one is.
  if (!s.ok()) LogFetchFailure(kSource, kThreadFunction, s, url + ".sig");
  PostMessage(self, WM_DOWNLOAD_FINISHED);
  return 0;
}

void CUpdateWnd::UpdateProgress(uint32_t received, uint32_t total) {
  if (m_pDownloadText == nullptr || m_pTotalText == nullptr || m_pProgress == nullptr) return;
  const lobby::ProgressTexts t = lobby::MakeProgressTexts(received, total);
  m_pTotalText->SetText(t.total);
  m_pDownloadText->SetText(t.received);
  m_pProgress->SetValue(t.percent);
}

void CUpdateWnd::OnDownloadFailed() {
  StopDownload();
  lobby::ShowBox(GetHWND(), kDownloadFailed);
  ShowOffered();
}

void CUpdateWnd::OnDownloadFinished() {
  StopDownload();
  Singleton<CGlobalData>::GetInstance()->m_strInstallerPath = m_installerPath;
  if (onDownloadFinished) onDownloadFinished();
  const std::string path = WideToUtf8(m_installerPath);
  const std::string signaturePath = WideToUtf8(m_signaturePath);
  const std::string signature = ReadSmallFile(signaturePath, kMaxSignatureBytes);
  ::unlink(signaturePath.c_str());

  bool started = false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
    WriteLog(kLogModule, kSource, __LINE__, 2, "CUpdateWnd::HandleCustomMessage, installer not opened: %s",
             path.c_str());
  } else {
    const SignatureVerdict verdict = VerifyInstallerSignature(fd, signature, BuildSettings::Get().publisherKeys);
    if (verdict != SignatureVerdict::kValid) {
      WriteLog(kLogModule, kSource, __LINE__, 2, "CUpdateWnd::HandleCustomMessage, signature check failed (%s): %s",
               SignatureVerdictName(verdict), path.c_str());
      ::unlink(path.c_str());
    } else if (!BindNameToVerifiedFile(fd, path)) {
      WriteLog(kLogModule, kSource, __LINE__, 2, "CUpdateWnd::HandleCustomMessage, verified installer not kept: %s",
               path.c_str());
    } else {
      WriteLog(kLogModule, kSource, __LINE__, 4, "CUpdateWnd::HandleCustomMessage, installer verified: %s",
               path.c_str());
      started = platform::os::OpenFile(path);
      if (!started) {
        WriteLog(kLogModule, kSource, __LINE__, 2, "CUpdateWnd::HandleCustomMessage, installer not started: %s",
                 path.c_str());
      }
    }
  }
  if (fd >= 0) ::close(fd);
  if (started) {
    EndProgram(0);
    return;
  }
  lobby::ShowBox(GetHWND(), kInstallFailed);
  m_closingAfterFailure = true;
  Close(0);
}

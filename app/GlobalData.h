// The program-wide record: tenant, back-end base URLs, login, the current class, live state,
// version check and the emoji table. Reached by Singleton<CGlobalData>::GetInstance().
//
// No lock: fields are written on the UI thread. A worker gets the values it needs copied into
// its request when the request is made; the only field written by another thread is
// m_nLiveState (the IPC thread), which is atomic.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

#include "app/Singleton.h"

// Result of the version check.
struct UpdateInfo {
  UpdateInfo() = default;
  UpdateInfo(int32_t code, std::string message, bool forcedupdate, std::string url, std::string version)
      : code(code), message(std::move(message)), forcedupdate(forcedupdate), url(std::move(url)),
        version(std::move(version)) {}

  int32_t code = 0;
  std::string message;
  bool forcedupdate = false;
  std::string url;
  std::string version;
};

// One face of the emoji table.
struct EmojiInfo {
  EmojiInfo() = default;
  EmojiInfo(std::u16string code, std::u16string file, int32_t imageIndex, int32_t imFaceIndex, int32_t faceId)
      : code(std::move(code)), file(std::move(file)), imageIndex(imageIndex), imFaceIndex(imFaceIndex),
        faceId(faceId) {}

  std::u16string code;   // "[微笑]": also the key in m_mapEmoji
  std::u16string file;   // image index + ".png", in GetEmojiDir()
  int32_t imageIndex = -1;   // the picture's number; pasted "s" tags name faces by it
  int32_t imFaceIndex = -1;  // sent in IM messages as "face_elem_index"
  int32_t faceId = -1;       // emoji-panel button name, rich-edit object id; pasted "f" tags
};

class CGlobalData {
 public:
  CGlobalData();
  ~CGlobalData() = default;
  CGlobalData(const CGlobalData&) = delete;
  CGlobalData& operator=(const CGlobalData&) = delete;

  void SetUserApi(const std::string& value);
  void SetCmsApi(const std::string& value);
  void SetBusinessApi(const std::string& value);
  void SetBusinessGatewayApi(const std::string& value);
  void SetClientGatewayApi(const std::string& value);
  void SetVmsApi(const std::string& value);
  void SetThirdApi(const std::string& value);
  void SetActionApi(const std::string& value);
  void SetApiRoot(const std::string& value);
  void SetBusId(const std::string& value);
  void SetImGroupId(const std::string& value);

  // Each copies the face into `out` and returns true on a hit; on a miss `out` is unchanged.
  bool FindEmojiByCode(const std::u16string& code, EmojiInfo& out) const;
  bool FindEmojiByFaceId(int32_t faceId, EmojiInfo& out) const;
  bool FindEmojiByImageIndex(int32_t imageIndex, EmojiInfo& out) const;

  std::u16string m_strDomain;
  std::u16string m_strPlatformName;
  std::u16string m_strNickName;
  std::string m_strCompanyId;
  std::u16string m_strCompanyLogoUrl;
  uint32_t m_nImSdkAppId;
  std::string m_strUserApi;
  std::string m_strCmsApi;
  std::string m_strBusinessApi;
  std::string m_strBusinessGatewayApi;
  std::string m_strClientGatewayApi;
  std::string m_strVmsApi;
  std::string m_strThirdApi;
  std::string m_strActionApi;
  int32_t m_nRegisterVisible = 0;
  std::string m_strPhone;
  std::string m_strToken;
  std::string m_strTokenBase64;
  std::string m_strUserSig;
  std::string m_strUserId;
  bool m_bShowMsgBar = true;
  std::string m_strImGroupId;
  std::string m_strBusId;
  int32_t m_nBusinessId = 0;
  std::atomic<int32_t> m_nLiveState{0};  // 0 none, 1 live, 2 paused / stopped / console ended
  bool m_bSdkLogin = false;
  std::string m_strIpcAddr = "ipc://olvex_obs.ipc";
  std::string m_strApiRoot;
  UpdateInfo m_updateInfo;
  std::string m_strLocalVersion;
  std::u16string m_strInstallerPath;
  std::map<std::u16string, EmojiInfo> m_mapEmoji;
  int64_t m_nMeetingNumber = 0;
};

// The GIF face control: the faces and pictures inside the chat's rich edits. One creatable class,
// served by "GifSmiley.so" beside the executable (registered at start-up); an instance answers
// IFaceOleCallback (one per rich edit) and IFaceObject / IOleObject (one per inserted picture).
// See README.md for the contract. UI thread only.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/toolkit/RichEditOle.h"

namespace face {

using platform::COLORREF;
using platform::HRESULT;
using platform::HWND;

inline constexpr const char* CLSID_FaceControl = "{C5B3A481-21E3-4CAB-8ABD-3C6A85892AD2}";
inline constexpr const char* IID_IFaceOleCallback = "{89FC1386-91E5-415F-AD8F-04415C15F8F5}";
inline constexpr const char* IID_IFaceObject = "{E41FE3BB-7218-423D-952E-96E556AEE30F}";

// File names handed over and given back: zero-ended UTF-16 made by SysAllocString; whoever
// receives one from GetFileName frees it with SysFreeString.
using BSTR = char16_t*;
inline BSTR SysAllocString(const char16_t* text) {
  if (text == nullptr) return nullptr;
  const std::size_t n = std::char_traits<char16_t>::length(text);
  auto* out = new char16_t[n + 1];
  std::memcpy(out, text, (n + 1) * sizeof(char16_t));
  return out;
}
inline void SysFreeString(BSTR text) { delete[] text; }

// The paste notification: sent (WM_NOTIFY) to the host window when text is pasted into the edit;
// the edit does not insert it, the host does.
struct NMHDR {
  HWND hwndFrom = 0;         // the host window
  std::uintptr_t idFrom = 0; // the ITextServices pointer given with SetTextServices
  unsigned code = 0;
};
inline constexpr unsigned kFacePasteCode = 0x800;
struct FacePasteNotify {
  NMHDR hdr;
  const char16_t* text = nullptr;  // UTF-16, zero-ended; valid during the call
};

// One per rich edit: installed with EM_SETOLECALLBACK after SetHostWindow and SetTextServices.
class IFaceOleCallback : public platform::IRichEditOleCallback {
 public:
  virtual void* QueryInterface(const char* interfaceId) = 0;
  virtual HRESULT SetHostWindow(HWND window) = 0;
  virtual HRESULT SetTextServices(platform::ITextServices* services) = 0;  // not kept referenced

 protected:
  ~IFaceOleCallback() = default;
};

// One per inserted face or picture; QueryInterface(IID_IOleObject) gives its OLE object.
class IFaceObject {
 public:
  virtual void AddRef() = 0;
  virtual void Release() = 0;
  virtual void* QueryInterface(const char* interfaceId) = 0;
  virtual HRESULT SetTextServices(platform::ITextServices* services) = 0;
  virtual HRESULT SetTextHost(platform::ITextHost* host) = 0;
  virtual HRESULT SetFaceId(int faceId) = 0;          // -1 for a plain picture
  virtual HRESULT GetFaceId(int* faceId) = 0;
  virtual HRESULT SetFaceIndex(int imageIndex) = 0;   // -1 for a plain picture
  virtual HRESULT GetFileName(BSTR* fileName) = 0;    // the caller frees it
  virtual HRESULT SetColor(COLORREF color) = 0;
  virtual HRESULT SetSize(int width, int height) = 0; // pixels; 0 for a side: from the picture's proportions
  virtual HRESULT SetFileName(const char16_t* fileName) = 0;  // a full path, or an "http://" address

 protected:
  ~IFaceObject() = default;
};

}  // namespace face

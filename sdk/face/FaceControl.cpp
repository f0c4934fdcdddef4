// The face control's class: one object type answering the rich edit's OLE callback and, for an
// inserted picture, the face object and its OLE object. The rich edit keeps the picture's data
// in its text and draws it (one shared animation per file, running only while it is seen).
#include "sdk/face/FaceControl.h"

#include <cstring>
#include <string>

#include "platform/toolkit/ClassRegistry.h"
#include "sdk/face/FaceModule.h"

namespace face {
namespace {

// Pointers to its different interfaces share one reference count, because a single AddRef and
// Release override the bases' declarations. An instance works either as an edit's paste callback,
// using host_ and services_, or as an inserted object, whose setters fill data_ for GetObjectData
// to hand over whole.
class FaceControl final : public platform::IClassInstance,
                          public IFaceOleCallback,
                          public IFaceObject,
                          public platform::IOleObject {
 public:
  FaceControl() { NoteCreated(); }

  void* QueryInterface(const char* id) override {
    if (id == nullptr) return nullptr;
    void* out = nullptr;
    // Each cast runs before the pointer becomes void, since the bases sit at different addresses.
    // A match adds a reference that the caller must release; an unknown id gives null and leaves
    // the count alone.
    if (std::strcmp(id, IID_IFaceOleCallback) == 0 || std::strcmp(id, platform::IID_IRichEditOleCallback) == 0)
      out = static_cast<IFaceOleCallback*>(this);
    else if (std::strcmp(id, IID_IFaceObject) == 0) out = static_cast<IFaceObject*>(this);
    else if (std::strcmp(id, platform::IID_IOleObject) == 0) out = static_cast<platform::IOleObject*>(this);
    if (out != nullptr) AddRef();
    return out;
  }
  void AddRef() override { ++refs_; }
  void Release() override {
    if (--refs_ == 0) delete this;
  }

  // IFaceOleCallback
  HRESULT SetHostWindow(HWND window) override {
    Record("SetHostWindow");
    host_ = window;
    return platform::S_OK;
  }
  HRESULT SetTextServices(platform::ITextServices* services) override {
    Record("SetTextServices");
    services_ = services;
    return platform::S_OK;
  }
  HRESULT QueryAcceptData(const char16_t* text, bool really) override {
    // Without a host nobody would insert it: the edit pastes the plain text itself.
    if (host_ == 0 || Host() == nullptr || Host()->sendMessage == nullptr) return platform::S_OK;
    // A mere query: decline the edit's own insertion without telling the host, which is notified
    // once the paste really happens.
    if (!really) return platform::S_FALSE;
    FacePasteNotify note;
    note.hdr.hwndFrom = host_;
    note.hdr.idFrom = reinterpret_cast<std::uintptr_t>(services_);
    note.hdr.code = kFacePasteCode;
    note.text = text != nullptr ? text : u"";
    Record("paste");
    AddRef();  // the host may let the edit go while it handles the paste
    Host()->sendMessage(host_, platform::WM_NOTIFY, 0, reinterpret_cast<std::intptr_t>(&note));
    // May delete this object, so nothing after it touches a member.
    Release();
    return platform::S_FALSE;
  }

  // IFaceObject
  HRESULT SetTextHost(platform::ITextHost* host) override {
    Record("SetTextHost");
    textHost_ = host;
    return platform::S_OK;
  }
  HRESULT SetFaceId(int faceId) override {
    Record("SetFaceId(" + std::to_string(faceId) + ")");
    data_.faceId = faceId;
    return platform::S_OK;
  }
  HRESULT GetFaceId(int* faceId) override {
    if (faceId == nullptr) return platform::E_POINTER;
    *faceId = data_.faceId;
    return platform::S_OK;
  }
  HRESULT SetFaceIndex(int imageIndex) override {
    Record("SetFaceIndex(" + std::to_string(imageIndex) + ")");
    data_.faceIndex = imageIndex;
    return platform::S_OK;
  }
  // The caller gets its own copy, which stays valid after a later SetFileName or the object's end.
  HRESULT GetFileName(BSTR* fileName) override {
    if (fileName == nullptr) return platform::E_POINTER;
    *fileName = SysAllocString(data_.file.c_str());
    return platform::S_OK;
  }
  HRESULT SetColor(COLORREF color) override {
    Record("SetColor");
    data_.color = color;
    return platform::S_OK;
  }
  HRESULT SetSize(int width, int height) override {
    Record("SetSize(" + std::to_string(width) + "," + std::to_string(height) + ")");
    // A negative side becomes 0, so it is derived from the picture: SetSize(-5, 40) stores 0 by
    // 40, which the editor lays out as 80 by 40 for a 200 by 100 picture.
    data_.size = platform::SIZE{width < 0 ? 0 : width, height < 0 ? 0 : height};
    return platform::S_OK;
  }
  HRESULT SetFileName(const char16_t* fileName) override {
    Record("SetFileName");
    if (fileName == nullptr) return platform::E_POINTER;
    data_.file = fileName;
    return platform::S_OK;
  }

  // IOleObject
  HRESULT SetClientSite(platform::IOleClientSite* site) override {
    Record("SetClientSite");
    site_ = site;
    return platform::S_OK;
  }
  HRESULT GetObjectData(platform::RichEditObjectData* data) override {
    if (data == nullptr) return platform::E_POINTER;
    *data = data_;
    return platform::S_OK;
  }
  HRESULT SetObjectData(const platform::RichEditObjectData& data) override {
    // Overwrites the whole record, face id and colour included, and does not clamp negative sizes
    // as SetSize does.
    data_ = data;
    return platform::S_OK;
  }

 private:
  // Private, so that outside code ends an instance through Release and cannot delete it or place
  // it on the stack.
  ~FaceControl() { NoteDestroyed(); }
  void Record(const std::string& call) { RecordCall(call); }
  unsigned refs_ = 1;
  HWND host_ = 0;
  platform::ITextServices* services_ = nullptr;
  platform::ITextHost* textHost_ = nullptr;
  platform::IOleClientSite* site_ = nullptr;
  platform::RichEditObjectData data_;
};

}  // namespace

platform::IClassInstance* MakeFaceControl() {
  // Asked before construction, so a refused creation never reaches NoteCreated. On success the
  // caller holds the first reference.
  if (TakeCreateFailure()) return nullptr;
  return new FaceControl();
}

}  // namespace face

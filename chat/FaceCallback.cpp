/*
 * Creates the callback object, ties it to one edit and its host, and hands it over, releasing its
 * own references on the way.
 */
#include "chat/FaceCallback.h"

#include "platform/toolkit/ClassRegistry.h"
#include "sdk/face/FaceControl.h"

using namespace platform;

long InstallFaceCallback(CRichEditUI* edit, HWND host) {
  if (edit == nullptr) return kFail;
  long hr = kOk;
  IClassInstance* instance = CreateInstance(face::CLSID_FaceControl, &hr);
  // A null instance whose hr still says success becomes kFail, so the caller is not told of a
  // callback that was never made.
  if (instance == nullptr) return hr != kOk ? hr : kFail;
  auto* callback = static_cast<face::IFaceOleCallback*>(instance->QueryInterface(face::IID_IFaceOleCallback));
  instance->Release();
  if (callback == nullptr) return kFail;
  callback->SetHostWindow(host);
  callback->SetTextServices(edit->GetTextServices());
  edit->SetOleCallback(callback);  // keeps its reference
  callback->Release();
  return kOk;
}

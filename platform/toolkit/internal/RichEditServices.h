// The text services, host, object interface and client site of one rich edit
// (toolkit-internal); owned by the control and living as long as it.
#pragma once

#include "platform/toolkit/RichEditOle.h"

namespace platform {

class CRichEditUI;
class RichTextEditor;

class RichEditServices final : public ITextServices, public ITextHost, public IRichEditOle, public IOleClientSite {
 public:
  explicit RichEditServices(CRichEditUI* edit) : edit_(edit) {}
  ~RichEditServices() = default;

  // ITextServices
  HRESULT TxSendMessage(unsigned msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  // ITextHost
  HWND TxGetWindow() override;
  void TxInvalidateRect() override;
  RECT TxGetClientRect() override;
  // IRichEditOle and IOleClientSite (the control owns them: no counting)
  void AddRef() override {}
  void Release() override {}
  HRESULT GetClientSite(IOleClientSite** site) override;
  long GetObjectCount() override;
  HRESULT GetObject(long iob, REOBJECT* object, unsigned flags) override;
  HRESULT InsertObject(REOBJECT* object) override;

 private:
  RichTextEditor* Editor() const;
  HRESULT GetCharFormat(CHARFORMAT2W* format);
  HRESULT SetCharFormat(const CHARFORMAT2W* format);
  HRESULT SetParaFormat(const PARAFORMAT2* format);
  CRichEditUI* edit_;
};

}  // namespace platform

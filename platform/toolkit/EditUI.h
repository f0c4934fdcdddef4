// A single-line edit: "textchanged" on every change, "return" on Enter, password masking.
#pragma once

#include "platform/toolkit/ControlUI.h"

namespace platform {

class CEditUI : public CControlUI {
 public:
  CEditUI();
  ~CEditUI() override;
  std::u16string GetClass() const override { return u"Edit"; }
  std::u16string GetText() const override;
  void SetText(const std::u16string& text) override { SetText(text, true); }
  // notify false: no "textchanged" for this change. A change to the same text sends nothing.
  void SetText(const std::u16string& text, bool notify);
  bool IsReadOnly() const;
  void SetReadOnly(bool readOnly);
  bool IsPasswordMode() const;
  void SetPasswordMode(bool on);
  int GetMaxChar() const;
  void SetMaxChar(int count);
  void SetSel(int start, int end);
  void SetSelAll() { SetSel(0, -1); }
  void SetFocus() override;
  void SetEnabled(bool enabled) override;
  void SetAttribute(std::u16string_view name, std::u16string_view value) override;
  void SetPos(RECT rc) override;
  void Paint(QPainter& painter) override;

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace platform

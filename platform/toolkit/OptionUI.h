// A button that stays selected. Options of one "group" select each other out; only the newly
// selected one sends "selectchanged". Without a group a click toggles it.
#pragma once

#include "platform/toolkit/ButtonUI.h"

namespace platform {

class COptionUI : public CButtonUI {
 public:
  ~COptionUI() override;
  std::u16string GetClass() const override { return u"Option"; }
  const std::u16string& GetGroup() const { return group_; }
  void SetGroup(std::u16string group) { group_ = std::move(group); }
  bool IsSelected() const { return selected_; }
  // notify false: no "selectchanged" (the group is still kept consistent).
  void Selected(bool selected, bool notify = true);
  void SetSelected(bool selected, bool notify = true) { Selected(selected, notify); }
  COLOR GetSelectedBkColor() const { return selectedBkColor_; }
  bool Activate() override;
  void SetAttribute(std::u16string_view name, std::u16string_view value) override;
  void Paint(QPainter& painter) override;
  void SetManager(CPaintManagerUI* manager, CControlUI* parent) override;

 private:
  friend class CPaintManagerUI;
  void DeselectQuietly();
  std::u16string group_;
  bool selected_ = false;
  COLOR selectedBkColor_ = 0;
  COLOR selectedTextColor_ = 0;
  ImageSpec selectedImage_, selectedHotImage_;
};

}  // namespace platform

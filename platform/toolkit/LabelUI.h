// A line of text (or several with "wordbreak"), cut with "..." when "endellipsis" is set.
#pragma once

#include "platform/toolkit/ControlUI.h"

namespace platform {

class CLabelUI : public CControlUI {
 public:
  CLabelUI();
  std::u16string GetClass() const override { return u"Label"; }
  bool IsEndEllipsis() const { return endEllipsis_; }
  void SetEndEllipsis(bool on) { endEllipsis_ = on; Invalidate(); }
  bool IsWordBreak() const { return wordBreak_; }
  void SetWordBreak(bool on) { wordBreak_ = on; Invalidate(); }
  void SetAttribute(std::u16string_view name, std::u16string_view value) override;
  void Paint(QPainter& painter) override;

 protected:
  bool endEllipsis_ = false;
  bool wordBreak_ = false;
};

}  // namespace platform

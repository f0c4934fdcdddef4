// A label that is pressed: "click" on release inside it. Hot (hover) and pushed states have
// their own colours and images.
#pragma once

#include "platform/toolkit/LabelUI.h"

namespace platform {

class CButtonUI : public CLabelUI {
 public:
  CButtonUI();
  std::u16string GetClass() const override { return u"Button"; }
  COLOR GetHotBkColor() const { return hotBkColor_; }
  void SetHotBkColor(COLOR c) { hotBkColor_ = c; Invalidate(); }
  COLOR GetPushedBkColor() const { return pushedBkColor_; }
  void SetPushedBkColor(COLOR c) { pushedBkColor_ = c; Invalidate(); }
  void SetNormalImage(const std::u16string& image);
  void SetHotImage(const std::u16string& image);
  void SetPushedImage(const std::u16string& image);
  void SetDisabledImage(const std::u16string& image);
  // The colour the background is drawn with now (state dependent).
  COLOR GetCurrentBkColor() const;
  // Sends "click" as a release inside the button would (false when disabled).
  virtual bool Activate();
  void SetAttribute(std::u16string_view name, std::u16string_view value) override;
  void Paint(QPainter& painter) override;
  void OnMouseRelease(POINT pt, bool inside) override;
  bool WantsMouse() const override { return true; }

 protected:
  void PaintStateImages(QPainter& painter);
  COLOR hotBkColor_ = 0;
  COLOR pushedBkColor_ = 0;
  COLOR hotTextColor_ = 0;
  COLOR pushedTextColor_ = 0;
  ImageSpec normalImage_, hotImage_, pushedImage_, disabledImage_, foreImage_, hotForeImage_;
};

}  // namespace platform

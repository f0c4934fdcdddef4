// A bar filled in proportion to its value between min and max ("forecolor" or "foreimage").
#pragma once

#include "platform/toolkit/LabelUI.h"

namespace platform {

class CProgressUI : public CLabelUI {
 public:
  CProgressUI();
  std::u16string GetClass() const override { return u"Progress"; }
  int GetMinValue() const { return min_; }
  int GetMaxValue() const { return max_; }
  int GetValue() const { return value_; }
  void SetMinValue(int v);
  void SetMaxValue(int v);
  void SetValue(int v);  // kept inside [min, max]
  bool IsHorizontal() const { return horizontal_; }
  void SetAttribute(std::u16string_view name, std::u16string_view value) override;
  void Paint(QPainter& painter) override;

 private:
  int min_ = 0, max_ = 100, value_ = 0;
  bool horizontal_ = true;
  COLOR foreColor_ = 0;
  ImageSpec foreImage_;
};

}  // namespace platform

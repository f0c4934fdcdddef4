// Text that breaks into lines by default, top aligned.
#pragma once

#include "platform/toolkit/LabelUI.h"

namespace platform {

class CTextUI : public CLabelUI {
 public:
  CTextUI();
  std::u16string GetClass() const override { return u"Text"; }
};

}  // namespace platform

/*
 * Gives a label word breaking and top-left alignment from the start.
 */
#include "platform/toolkit/TextUI.h"

namespace platform {

CTextUI::CTextUI() {
  wordBreak_ = true;
  align_ = DT_LEFT | DT_TOP;
}

}  // namespace platform

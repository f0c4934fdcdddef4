// Controls made by class name at run time (the names skins use).
#pragma once

#include <string>
#include <string_view>

#include "platform/toolkit/ControlUI.h"

namespace platform {

// "Control", "Container", "VerticalLayout", "HorizontalLayout", "TabLayout", "List",
// "ListContainerElement", "Label", "Text", "Button", "Option", "Edit", "RichEdit", "Progress",
// "GifAnim". Null for any other name. The caller owns the control until it is added.
CControlUI* CreateControl(std::u16string_view className);
// The same, then the attribute pairs (`name="v" ...`) are applied; null when the class is
// unknown or the list is malformed.
CControlUI* CreateControl(std::u16string_view className, std::u16string_view attributes);

template <class T>
T* CreateControlAs(std::u16string_view className, std::u16string_view attributes = {}) {
  CControlUI* c = CreateControl(className, attributes);
  T* t = dynamic_cast<T*>(c);
  if (t == nullptr) delete c;
  return t;
}

}  // namespace platform

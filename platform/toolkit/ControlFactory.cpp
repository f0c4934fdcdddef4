/*
 * Turns a class name from a skin into a new control, optionally configured from an attribute list.
 * The second overload builds on the first, and a null result leaves the caller nothing to free.
 */
#include "platform/toolkit/ControlFactory.h"

#include "platform/toolkit/ButtonUI.h"
#include "platform/toolkit/ContainerUI.h"
#include "platform/toolkit/EditUI.h"
#include "platform/toolkit/GifAnimUI.h"
#include "platform/toolkit/HorizontalLayoutUI.h"
#include "platform/toolkit/LabelUI.h"
#include "platform/toolkit/ListContainerElementUI.h"
#include "platform/toolkit/ListUI.h"
#include "platform/toolkit/OptionUI.h"
#include "platform/toolkit/ProgressUI.h"
#include "platform/toolkit/RichEditUI.h"
#include "platform/toolkit/TabLayoutUI.h"
#include "platform/toolkit/TextUI.h"
#include "platform/toolkit/VerticalLayoutUI.h"

namespace platform {

// Names match exactly, including case. A new class needs a line here before skins can create it by
// name.
CControlUI* CreateControl(std::u16string_view n) {
  if (n == u"Control") return new CControlUI;
  if (n == u"Container") return new CContainerUI;
  if (n == u"VerticalLayout") return new CVerticalLayoutUI;
  if (n == u"HorizontalLayout") return new CHorizontalLayoutUI;
  if (n == u"TabLayout") return new CTabLayoutUI;
  if (n == u"List") return new CListUI;
  if (n == u"ListContainerElement") return new CListContainerElementUI;
  if (n == u"Label") return new CLabelUI;
  if (n == u"Text") return new CTextUI;
  if (n == u"Button") return new CButtonUI;
  if (n == u"Option") return new COptionUI;
  if (n == u"Edit") return new CEditUI;
  if (n == u"RichEdit") return new CRichEditUI;
  if (n == u"Progress") return new CProgressUI;
  if (n == u"GifAnim") return new CGifAnimUI;
  return nullptr;
}

// Attributes are applied while the control has no parent or manager yet, so their setters request
// no layout.
CControlUI* CreateControl(std::u16string_view className, std::u16string_view attributes) {
  CControlUI* c = CreateControl(className);
  if (c == nullptr) return nullptr;
  if (!c->ApplyAttributeList(attributes)) {
    // A malformed list discards the control along with whatever was already applied, so no
    // half-configured control gets out.
    delete c;
    return nullptr;
  }
  return c;
}

}  // namespace platform

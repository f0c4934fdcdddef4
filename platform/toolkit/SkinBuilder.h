// Reads a skin (XML layout) into controls: Window (size, caption ...), Font, Default, Include,
// and the control elements with their attributes. A malformed skin yields no controls and an
// error naming the file, line and fault; the error also goes to the skin error handler.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/toolkit/ControlUI.h"
#include "platform/toolkit/PaintManagerUI.h"

namespace platform {

struct SkinWindowAttributes {
  SIZE size;          // "size": initial client size (0 = none given)
  RECT caption;       // "caption": the drag area (bottom 0 = none; -1 = the whole height)
  SIZE minInfo;       // "mininfo"
  SIZE maxInfo;       // "maxinfo"
  SIZE roundCorner;   // "roundcorner"
  RECT sizeBox;       // "sizebox": resize borders
  COLOR bkColor = 0;  // "bkcolor" of the window itself
};

struct SkinResult {
  CControlUI* root = nullptr;  // owned by the caller (usually attached to the manager)
  SkinWindowAttributes window;
  std::u16string error;  // empty on success
  bool ok() const { return root != nullptr && error.empty(); }
};

// Creates controls the toolkit does not know (a window's own classes); may return null.
using ControlCreator = std::function<CControlUI*(std::u16string_view className)>;

class SkinBuilder {
 public:
  // `path` is the skin file; fonts and defaults of the skin go into `manager`, whose skin
  // folder becomes the file's folder when it has none yet.
  static SkinResult LoadFile(const std::u16string& path, CPaintManagerUI& manager,
                             const ControlCreator& creator = {});
  // The same from text; `folder` resolves Include elements.
  static SkinResult LoadString(std::u16string_view xml, const std::u16string& folder, CPaintManagerUI& manager,
                               const ControlCreator& creator = {}, const std::u16string& nameForErrors = u"<text>");
};

// Receives every skin error (file, message; both UTF-8). The program logs them; tests record them.
using SkinErrorHandler = std::function<void(const std::string& file, const std::string& message)>;
void SetSkinErrorHandler(SkinErrorHandler handler);

}  // namespace platform

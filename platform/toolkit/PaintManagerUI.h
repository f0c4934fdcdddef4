// Per-window state shared by its controls: the root, the fonts by index, the skin folder, the
// receiver of notifications, option groups and the layout pass.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/toolkit/Notify.h"
#include "platform/toolkit/WindowMessage.h"
#include "platform/toolkit/WindowTypes.h"

class QFontMetrics;

namespace platform {

class CControlUI;
class WindowImplBase;

struct FontSpec {
  std::u16string name;  // "微软雅黑" is drawn with the system's CJK font
  int size = 12;        // pixel height
  bool bold = false;
  bool underline = false;
  bool italic = false;
  bool operator==(const FontSpec&) const = default;
};

class CPaintManagerUI {
 public:
  CPaintManagerUI();
  ~CPaintManagerUI();
  CPaintManagerUI(const CPaintManagerUI&) = delete;
  CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

  // The window this manager draws for (0 before the window exists).
  HWND GetPaintWindow() const { return window_; }
  WindowImplBase* GetWindow() const { return owner_; }
  void Attach(WindowImplBase* owner, HWND window) { owner_ = owner; window_ = window; }

  // The root control; the manager owns it. Replacing it deletes the previous root.
  CControlUI* GetRoot() const { return root_; }
  void AttachRoot(CControlUI* root);
  void DeleteRoot();

  CControlUI* FindControl(std::u16string_view name) const;
  template <class T>
  T* FindControlAs(std::u16string_view name) const { return dynamic_cast<T*>(FindControl(name)); }
  // Every control of the tree in depth-first order (the root first).
  void ForEachControl(const std::function<void(CControlUI*)>& visit) const;
  // The topmost visible control at a client point, or null.
  CControlUI* FindControlAt(POINT pt) const;

  // Fonts by index ("font" attributes); an unknown index draws with the default font.
  void SetFont(int index, FontSpec spec);
  void SetDefaultFont(FontSpec spec);
  const FontSpec& GetFont(int index) const;
  const FontSpec& GetDefaultFont() const { return defaultFont_; }
  // Width and height of `text` on one line in font `index` (the same font draws it).
  SIZE MeasureText(std::u16string_view text, int index) const;

  // Folder that relative image paths are read from (ends without a slash).
  void SetSkinFolder(std::u16string folder) { skinFolder_ = std::move(folder); }
  const std::u16string& GetSkinFolder() const { return skinFolder_; }

  // Attribute lists applied to every control of a class before its own ("Default" in skins).
  void SetDefaultAttributeList(std::u16string className, std::u16string list);
  const std::u16string* GetDefaultAttributeList(std::u16string_view className) const;

  // Notifications go to the window's Notify.
  void SetNotifier(INotifyUI* sink) { notifier_ = sink; }
  void SendNotify(CControlUI* sender, std::u16string_view type, WPARAM wParam = 0, LPARAM lParam = 0);

  // Option groups: deselects the other members of `group` without notifying.
  void SelectInGroup(const std::u16string& group, CControlUI* selected);

  // Layout: marks the tree dirty; the pass runs before the next paint or on demand.
  void NeedUpdate();
  bool IsLayoutPending() const { return layoutPending_; }
  void UpdateLayout();  // runs the pending pass now
  // A control added under a widget already on screen is shown after the next layout pass, its
  // subtree built under it meanwhile: shown at once, each child added later would make Qt post
  // a layout request to it, and those posts are matched against the whole event queue.
  void ShowAfterLayout(CControlUI* control);
  void SetClientSize(SIZE size);
  SIZE GetClientSize() const { return client_; }

  // Called by a control's destructor so that no stale pointer remains.
  void ForgetControl(CControlUI* control);
  CControlUI* GetFocus() const { return focus_; }
  void SetFocus(CControlUI* control);

 private:
  WindowImplBase* owner_ = nullptr;
  HWND window_ = 0;
  CControlUI* root_ = nullptr;
  INotifyUI* notifier_ = nullptr;
  CControlUI* focus_ = nullptr;
  std::map<int, FontSpec> fonts_;
  FontSpec defaultFont_;
  std::u16string skinFolder_;
  std::map<std::u16string, std::u16string, std::less<>> defaults_;
  bool layoutPending_ = false;
  bool inLayout_ = false;
  bool layoutScheduled_ = false;
  std::vector<std::pair<CControlUI*, std::weak_ptr<bool>>> pendingShows_;  // with their alive tokens
  SIZE client_;
  std::shared_ptr<bool> alive_;
  mutable FontSpec measureSpec_;                 // the font measureFont_ was made for
  mutable std::shared_ptr<QFontMetrics> measureFont_;
};

}  // namespace platform

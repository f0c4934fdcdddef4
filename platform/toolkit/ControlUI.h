// The base of every control of a skin: geometry attributes, colours, images, text, state.
// A control draws itself on a widget of its own (created with it); containers place their
// children. Text is UTF-16 at this interface.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/toolkit/AttributeValues.h"
#include "platform/toolkit/WindowTypes.h"

class QPainter;
class QWidget;

namespace platform {

class CPaintManagerUI;
class CContainerUI;
class ControlWidget;

class CControlUI {
 public:
  CControlUI();
  virtual ~CControlUI();
  CControlUI(const CControlUI&) = delete;
  CControlUI& operator=(const CControlUI&) = delete;

  // Class name as written in skins ("Control", "Button", "RichEdit" ...).
  virtual std::u16string GetClass() const { return u"Control"; }

  const std::u16string& GetName() const { return name_; }
  void SetName(std::u16string name) { name_ = std::move(name); }

  virtual std::u16string GetText() const { return text_; }
  virtual void SetText(const std::u16string& text);

  bool IsVisible() const { return visible_; }
  // Visible itself and every parent visible.
  bool IsVisibleOnScreen() const;
  virtual void SetVisible(bool visible);
  bool IsEnabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);
  bool IsMouseEnabled() const { return mouseEnabled_; }
  void SetMouseEnabled(bool enabled) { mouseEnabled_ = enabled; }

  COLOR GetBkColor() const { return bkColor_; }
  void SetBkColor(COLOR color);
  const std::u16string& GetBkImage() const { return bkImage_; }
  // A plain path or "file='..' dest='..' fade='..'", relative to the skin folder or absolute.
  // Setting it again re-reads the file, so a rewritten picture is shown anew.
  void SetBkImage(const std::u16string& image);
  COLOR GetBorderColor() const { return borderColor_; }
  void SetBorderColor(COLOR color);
  int GetBorderSize() const { return borderSize_; }
  void SetBorderSize(int size);
  SIZE GetBorderRound() const { return borderRound_; }
  void SetBorderRound(SIZE round);

  COLOR GetTextColor() const { return textColor_; }
  void SetTextColor(COLOR color);
  int GetFont() const { return font_; }  // index into the window's fonts; -1 = default
  void SetFont(int index);

  // Geometry. Fixed sizes of 0 stretch; padding is the outer margin inside the parent.
  int GetFixedWidth() const { return fixed_.cx; }
  int GetFixedHeight() const { return fixed_.cy; }
  void SetFixedWidth(int cx);
  void SetFixedHeight(int cy);
  int GetMinWidth() const { return min_.cx; }
  int GetMinHeight() const { return min_.cy; }
  int GetMaxWidth() const { return max_.cx; }
  int GetMaxHeight() const { return max_.cy; }
  void SetMinWidth(int cx);
  void SetMinHeight(int cy);
  void SetMaxWidth(int cx);
  void SetMaxHeight(int cy);
  RECT GetPadding() const { return padding_; }
  void SetPadding(RECT padding);
  bool IsFloat() const { return float_; }
  void SetFloat(bool isFloat);
  // Position relative to the parent's top left, for float controls ("pos").
  RECT GetFloatPos() const { return floatPos_; }
  void SetFloatPos(RECT pos);
  // Rectangle in the client coordinates of the window (after the pending layout).
  RECT GetPos() const;

  const std::u16string& GetToolTip() const { return toolTip_; }
  void SetToolTip(const std::u16string& tip);
  const std::u16string& GetUserData() const { return userData_; }
  void SetUserData(const std::u16string& data) { userData_ = data; }
  std::uintptr_t GetTag() const { return tag_; }
  void SetTag(std::uintptr_t tag) { tag_ = tag; }

  virtual void SetFocus();
  bool IsFocused() const;

  // Any skin attribute by name; unknown names are ignored (as skins may carry more).
  virtual void SetAttribute(std::u16string_view name, std::u16string_view value);
  // `name="value" name2="value2"`; false (nothing applied after the fault) when malformed.
  bool ApplyAttributeList(std::u16string_view list);

  // This control when its name matches; containers also search their children.
  virtual CControlUI* FindControl(std::u16string_view name);
  template <class T>
  T* FindControlAs(std::u16string_view name) { return dynamic_cast<T*>(FindControl(name)); }

  CControlUI* GetParent() const { return parent_; }
  CPaintManagerUI* GetManager() const { return manager_; }

  void Invalidate();     // repaint
  void NeedUpdate();     // re-layout this control's children
  void NeedParentUpdate();  // re-layout the parent (size or visibility changed)

  // --- used by the toolkit itself ---
  virtual void SetManager(CPaintManagerUI* manager, CControlUI* parent);
  // Places the control at `rc` (client coordinates of the window).
  virtual void SetPos(RECT rc);
  // Wanted size in the given space; 0 in a dimension means "stretch".
  virtual SIZE EstimateSize(SIZE available);
  ControlWidget* widget() const { return widget_; }
  virtual void Paint(QPainter& painter);
  // Mouse and keyboard from the widget; local = client coordinates of the window.
  virtual void OnMouseEnter();
  virtual void OnMouseLeave();
  virtual void OnMousePress(POINT pt);
  virtual void OnMouseRelease(POINT pt, bool inside);
  // Controls that take presses themselves; presses on others go on to their parent.
  virtual bool WantsMouse() const { return false; }
  // The widget came on screen or left it (its own show or hide, its window's, a minimise).
  virtual void OnShownOnScreen(bool shown) { (void)shown; }
  // Layout bookkeeping: a control is dirty from a change that needs layout (NeedUpdate,
  // NeedParentUpdate, in itself or below it) until it is placed again; a layout may then skip
  // a clean control whose place did not change. LaidPos is the last place given, without the
  // pending pass. ParkOutOfView gives the place without laying out or drawing the control (a
  // column's item scrolled out of view): its widget is hidden until it is placed again.
  bool IsLayoutDirty() const { return layoutDirty_; }
  // A child of this control became dirty (containers note it for their next layout).
  virtual void OnChildLayoutDirty(CControlUI* child) { (void)child; }
  RECT GetLaidPos() const { return rcItem_; }
  void ParkOutOfView(RECT rc);
  bool IsParked() const;
  bool IsHot() const { return hot_; }
  bool IsPushed() const { return pushed_; }

 protected:
  // Content area: the rectangle minus the text padding ("textpadding" or a leaf's "inset"), in
  // the widget's own coordinates; text and hosted editors go there.
  RECT GetContentRect() const;
  void PaintBackground(QPainter& painter);
  void PaintText(QPainter& painter, const std::u16string& text, COLOR color, bool endEllipsis,
                 bool wordBreak, unsigned align);
  // Draws an image attribute; false when it cannot be read.
  bool PaintImage(QPainter& painter, const ImageSpec& image);
  // Replaces the drawing widget (for controls that host an editor or another Qt widget).
  void SetWidget(ControlWidget* widget);
  // Resolves an image path against the window's skin folder.
  std::u16string ResolveImagePath(const std::u16string& file) const;
  const ImageSpec& BkImageSpec() const { return bkImageSpec_; }
  // Changes the colour for one drawing only (no repaint is asked).
  void SetBkColorForPaint(COLOR color) { bkColor_ = color; }
  RECT textPadding_;
  unsigned align_ = 0;  // DT_* flags below
  COLOR disabledTextColor_ = 0;

 public:
  static constexpr unsigned DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4,
                            DT_TOP = 0x0, DT_BOTTOM = 0x8, DT_SINGLELINE = 0x20;

 private:
  friend class CContainerUI;
  friend class CPaintManagerUI;
  // Shows or hides the widget as the control says; one shown into a parent already on screen
  // waits for the manager's next layout pass (see CPaintManagerUI::ShowAfterLayout).
  void SyncWidgetVisibility();
  void MarkLayoutDirty();  // this control and every parent
  std::u16string name_;
  std::u16string text_;
  std::u16string toolTip_;
  std::u16string userData_;
  std::uintptr_t tag_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  bool mouseEnabled_ = true;
  bool hot_ = false;
  bool pushed_ = false;
  bool float_ = false;
  COLOR bkColor_ = 0;
  COLOR borderColor_ = 0;
  int borderSize_ = 0;
  SIZE borderRound_;
  std::u16string bkImage_;
  ImageSpec bkImageSpec_;
  COLOR textColor_ = 0;
  int font_ = -1;
  SIZE fixed_;
  SIZE min_;
  SIZE max_{9999, 9999};
  RECT padding_;
  RECT floatPos_;
  RECT rcItem_;
  CPaintManagerUI* manager_ = nullptr;
  CControlUI* parent_ = nullptr;
  ControlWidget* widget_ = nullptr;
  bool widgetGoesWithParent_ = false;
  bool layoutDirty_ = true;  // set by a container deleting its children (see there)
  std::shared_ptr<bool> alive_;  // lets the widget notice a control deleted inside a handler
 public:
  const std::shared_ptr<bool>& aliveToken() const { return alive_; }
};

}  // namespace platform

// A control holding others. The plain container stacks every child over its whole inner area;
// the layouts below place them in a row or a column. A container may scroll vertically.
#pragma once

#include <string>
#include <vector>

#include "platform/toolkit/ControlUI.h"

class QScrollBar;

namespace platform {

class CContainerUI : public CControlUI {
 public:
  CContainerUI();
  ~CContainerUI() override;

  std::u16string GetClass() const override { return u"Container"; }

  // The container owns its children; Remove deletes the child.
  bool Add(CControlUI* control);
  bool AddAt(CControlUI* control, int index);
  bool Remove(CControlUI* control);
  bool RemoveAt(int index);
  void RemoveAll();
  // Takes a child out without deleting it (the caller owns it again).
  CControlUI* Detach(CControlUI* control);
  int GetCount() const { return static_cast<int>(items_.size()); }
  CControlUI* GetItemAt(int index) const;
  int GetItemIndex(CControlUI* control) const;

  RECT GetInset() const { return inset_; }
  void SetInset(RECT inset);
  int GetChildPadding() const { return childPadding_; }
  void SetChildPadding(int padding);

  // Vertical scrolling ("vscrollbar"): the bar appears when the content is taller.
  void EnableScrollBar(bool vertical);
  // The bar's look ("vscrollbarstyle", an attribute list): "width" in pixels, "bkcolor" of its
  // track, "thumbcolor" and "thumbhotcolor" (under the mouse or dragged); without arrows when
  // styled. Unstyled, it is the platform's bar, 8 pixels wide.
  void SetScrollBarStyle(std::u16string_view attributes);
  int GetScrollBarWidth() const { return barWidth_; }
  bool IsScrollable() const { return vscroll_; }
  int GetScrollPos() const { return scrollPos_; }
  int GetScrollRange() const;  // 0 when everything fits
  void SetScrollPos(int pos);
  void LineUp();
  void LineDown();
  void PageUp();
  void PageDown();
  void HomeUp();
  void EndDown();

  CControlUI* FindControl(std::u16string_view name) override;
  void SetAttribute(std::u16string_view name, std::u16string_view value) override;
  void SetManager(CPaintManagerUI* manager, CControlUI* parent) override;
  void SetPos(RECT rc) override;
  void SetVisible(bool visible) override;

  const std::vector<CControlUI*>& items() const { return items_; }
  void OnChildLayoutDirty(CControlUI* child) override { dirtyChildren_.push_back(child); }
  // Changes with every insertion before the end and every removal (appends leave it).
  unsigned StructureVersion() const { return structureVersion_; }

 protected:
  // Places the children inside `inner` (client coordinates, the scroll bar's width taken off);
  // returns the height the content needs.
  virtual int LayoutChildren(RECT inner);
  void PlaceFloat(CControlUI* child);
  RECT inset_;
  int childPadding_ = 0;
  // Children that asked for layout since the last one (may repeat); emptied by each layout.
  std::vector<CControlUI*> dirtyChildren_;
  int scrollPos_ = 0;
  int contentHeight_ = 0;

 private:
  void UpdateScrollBar(RECT inner);
  void RaiseScrollBar();
  int LineStep() const;
  std::vector<CControlUI*> items_;
  unsigned structureVersion_ = 0;
  bool vscroll_ = false;
  bool overflowed_ = false;  // at the last layout: the bar was needed
  QScrollBar* bar_ = nullptr;
  int barWidth_ = 8;
  std::u16string barStyleSheet_;  // empty: the platform's look
  void ApplyScrollBarStyle();
};

}  // namespace platform

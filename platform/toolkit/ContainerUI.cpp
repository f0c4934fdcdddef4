#include "platform/toolkit/ContainerUI.h"

#include <QScrollBar>

#include <algorithm>
#include <optional>

#include "platform/toolkit/AttributeValues.h"
#include "platform/toolkit/internal/ControlWidget.h"
#include "platform/toolkit/internal/FontResolver.h"
#include "platform/toolkit/PaintManagerUI.h"

namespace platform {
namespace {

QString CssColor(COLOR c) {
  return QStringLiteral("rgba(%1,%2,%3,%4)")
      .arg((c >> 16) & 0xff)
      .arg((c >> 8) & 0xff)
      .arg(c & 0xff)
      .arg(QString::number(((c >> 24) & 0xff) / 255.0, 'f', 3));
}

struct ScrollBarLook {
  int width = 8;
  std::optional<COLOR> track, thumb, thumbHot;
};

}  // namespace

CContainerUI::CContainerUI() = default;

CContainerUI::~CContainerUI() {
  // One hide and one deferred delete for the whole subtree: the children's widgets belong to
  // ours and go with it. Hiding and deleting each of them would post an event per widget.
  if (widget() != nullptr && !widgetGoesWithParent_) widget()->hide();
  // The list is emptied before the deletes, so code reached from a child's destructor sees a
  // container without children.
  auto items = std::move(items_);
  items_.clear();
  for (CControlUI* c : items) {
    // A child may leave its widget to ours just when it really hangs under it; a widget parented
    // elsewhere must delete itself.
    c->widgetGoesWithParent_ = widget() != nullptr && c->widget() != nullptr && c->widget()->parentWidget() == widget();
    delete c;
  }
}

bool CContainerUI::Add(CControlUI* control) { return AddAt(control, GetCount()); }

bool CContainerUI::AddAt(CControlUI* control, int index) {
  if (control == nullptr || index < 0 || index > GetCount()) return false;
  if (std::find(items_.begin(), items_.end(), control) != items_.end()) return false;
  if (index != GetCount()) ++structureVersion_;
  items_.insert(items_.begin() + index, control);
  control->SetManager(GetManager(), this);
  if (control->widget() != nullptr) {
    if (control->widget()->parentWidget() != widget()) control->widget()->setParent(widget());
    control->SyncWidgetVisibility();
    RaiseScrollBar();
  }
  NeedUpdate();
  return true;
}

CControlUI* CContainerUI::Detach(CControlUI* control) {
  auto it = std::find(items_.begin(), items_.end(), control);
  if (it == items_.end()) return nullptr;
  items_.erase(it);
  ++structureVersion_;
  if (GetManager() != nullptr) GetManager()->ForgetControl(control);
  control->SetManager(nullptr, nullptr);
  if (control->widget() != nullptr) {
    control->widget()->hide();
    control->widget()->setParent(nullptr);
  }
  NeedUpdate();
  return control;
}

bool CContainerUI::Remove(CControlUI* control) {
  // A control that is not a direct child is left alone and not deleted.
  if (Detach(control) == nullptr) return false;
  delete control;
  return true;
}

bool CContainerUI::RemoveAt(int index) {
  CControlUI* c = GetItemAt(index);
  return c != nullptr && Remove(c);
}

void CContainerUI::RemoveAll() {
  auto items = std::move(items_);
  items_.clear();
  ++structureVersion_;
  for (CControlUI* c : items) delete c;
  scrollPos_ = 0;
  NeedUpdate();
}

CControlUI* CContainerUI::GetItemAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return items_[static_cast<size_t>(index)];
}

int CContainerUI::GetItemIndex(CControlUI* control) const {
  auto it = std::find(items_.begin(), items_.end(), control);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void CContainerUI::SetInset(RECT inset) { inset_ = inset; NeedUpdate(); }
void CContainerUI::SetChildPadding(int padding) { childPadding_ = padding; NeedUpdate(); }

void CContainerUI::EnableScrollBar(bool vertical) {
  if (vscroll_ == vertical) return;
  vscroll_ = vertical;
  if (vertical && bar_ == nullptr) {
    bar_ = new QScrollBar(Qt::Vertical, widget());
    bar_->hide();
    ApplyScrollBarStyle();
    QObject::connect(bar_, &QScrollBar::valueChanged, bar_, [this](int v) {
      if (v != scrollPos_) SetScrollPos(v);
    });
  } else if (!vertical && bar_ != nullptr) {
    bar_->hide();
    scrollPos_ = 0;
  }
  NeedUpdate();
}

void CContainerUI::SetScrollBarStyle(std::u16string_view attributes) {
  ScrollBarLook look;
  ParseAttributeList(
      attributes, nullptr,
      [](void* ctx, std::u16string_view n, std::u16string_view v) {
        auto* l = static_cast<ScrollBarLook*>(ctx);
        if (n == u"width") l->width = std::clamp(ParseInt(v).value_or(8), 1, 64);
        else if (n == u"bkcolor") l->track = ParseColor(v);
        else if (n == u"thumbcolor") l->thumb = ParseColor(v);
        else if (n == u"thumbhotcolor") l->thumbHot = ParseColor(v);
      },
      &look);
  barWidth_ = look.width;
  const int radius = barWidth_ / 2;
  QString css = QStringLiteral("QScrollBar:vertical { width: %1px; margin: 0; border: none; background: %2; }")
                    .arg(barWidth_)
                    .arg(look.track ? CssColor(*look.track) : QStringLiteral("transparent"));
  css += QStringLiteral("QScrollBar::handle:vertical { min-height: 20px; border-radius: %1px; background: %2; }")
             .arg(radius)
             .arg(CssColor(look.thumb.value_or(0xff808080)));
  css += QStringLiteral("QScrollBar::handle:vertical:hover, QScrollBar::handle:vertical:pressed { background: %1; }")
             .arg(CssColor(look.thumbHot.value_or(look.thumb.value_or(0xffa0a0a0))));
  css += QStringLiteral("QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; }"
                        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }");
  barStyleSheet_ = css.toStdU16String();
  ApplyScrollBarStyle();
  NeedUpdate();
}

void CContainerUI::ApplyScrollBarStyle() {
  if (bar_ != nullptr && !barStyleSheet_.empty()) bar_->setStyleSheet(QString::fromStdU16String(barStyleSheet_));
}

int CContainerUI::GetScrollRange() const {
  RECT rc = GetPos();
  // GetPos above may run a pending layout, which refreshes contentHeight_ before it is read below.
  // With a height of 100, insets of 5 and 5 and content of 250, the range is 160.
  int inner = rc.Height() - inset_.top - inset_.bottom;
  return vscroll_ ? std::max(0, contentHeight_ - inner) : 0;
}

void CContainerUI::SetScrollPos(int pos) {
  if (!vscroll_) return;
  int range = GetScrollRange();
  pos = std::clamp(pos, 0, range);
  if (pos == scrollPos_) return;
  scrollPos_ = pos;
  // Same rectangle, new offset: the virtual SetPos places the children again and updates the bar.
  SetPos(GetPos());
}

void CContainerUI::LineUp() { SetScrollPos(scrollPos_ - LineStep()); }
void CContainerUI::LineDown() { SetScrollPos(scrollPos_ + LineStep()); }
void CContainerUI::PageUp() { SetScrollPos(scrollPos_ - std::max(1, GetPos().Height() - inset_.top - inset_.bottom)); }
void CContainerUI::PageDown() { SetScrollPos(scrollPos_ + std::max(1, GetPos().Height() - inset_.top - inset_.bottom)); }
void CContainerUI::HomeUp() { SetScrollPos(0); }
void CContainerUI::EndDown() { SetScrollPos(GetScrollRange()); }

int CContainerUI::LineStep() const {
  int size = GetManager() != nullptr ? GetManager()->GetDefaultFont().size : 12;
  return size + 8;
}

// Depth first in child order, this container before its children; the first match wins when names
// repeat.
CControlUI* CContainerUI::FindControl(std::u16string_view name) {
  if (GetName() == name) return this;
  for (CControlUI* c : items_)
    if (CControlUI* found = c->FindControl(name)) return found;
  return nullptr;
}

void CContainerUI::SetAttribute(std::u16string_view name, std::u16string_view value) {
  if (name == u"inset") SetInset(ParseRect(value).value_or(RECT{}));
  else if (name == u"childpadding") SetChildPadding(ParseInt(value).value_or(0));
  else if (name == u"vscrollbar") EnableScrollBar(ParseBool(value));
  else if (name == u"vscrollbarstyle") SetScrollBarStyle(value);
  else CControlUI::SetAttribute(name, value);
}

void CContainerUI::SetManager(CPaintManagerUI* manager, CControlUI* parent) {
  CControlUI::SetManager(manager, parent);
  for (CControlUI* c : items_) c->SetManager(manager, this);
}

void CContainerUI::SetVisible(bool visible) { CControlUI::SetVisible(visible); }

// The float rectangle is relative to the container's outer corner, so neither the inset nor the
// scroll offset moves it. With the container at left 100, a float from 10 to 60 lands at 110 to
// 160.
void CContainerUI::PlaceFloat(CControlUI* child) {
  RECT me = CControlUI::GetPos();
  RECT p = child->GetFloatPos();
  RECT rc{me.left + p.left, me.top + p.top, me.left + p.right, me.top + p.bottom};
  child->SetPos(rc);
}

// Each visible child gets the whole inner area less its padding. An estimate of 0 in a direction
// means filling it; a positive one is clamped to the child's limits. Floats don't add to the
// height returned.
int CContainerUI::LayoutChildren(RECT inner) {
  int needed = 0;
  for (CControlUI* c : items_) {
    if (!c->IsVisible()) continue;
    if (c->IsFloat()) {
      PlaceFloat(c);
      continue;
    }
    RECT pad = c->GetPadding();
    RECT rc{inner.left + pad.left, inner.top + pad.top, inner.right - pad.right, inner.bottom - pad.bottom};
    SIZE sz = c->EstimateSize(SIZE{rc.Width(), rc.Height()});
    if (sz.cx > 0) rc.right = rc.left + std::clamp(sz.cx, c->GetMinWidth(), c->GetMaxWidth());
    if (sz.cy > 0) rc.bottom = rc.top + std::clamp(sz.cy, c->GetMinHeight(), c->GetMaxHeight());
    c->SetPos(rc);
    // Measured from inner.top, so a scrolled area gives the same height. Top padding 4, height 20
    // and bottom padding 6 need 30.
    needed = std::max(needed, rc.bottom - inner.top + pad.bottom);
  }
  return needed;
}

void CContainerUI::SetPos(RECT rc) {
  CControlUI::SetPos(rc);
  RECT inner{rc.left + inset_.left, rc.top + inset_.top, rc.right - inset_.right, rc.bottom - inset_.bottom};
  if (vscroll_ && overflowed_) {
    // It overflowed before: with the bar first, so that a long column is laid out once.
    RECT narrow = inner;
    narrow.right -= barWidth_;
    auto layoutScrolled = [&] {
      RECT r = narrow;
      r.top -= scrollPos_;
      r.bottom -= scrollPos_;
      return LayoutChildren(r);
    };
    contentHeight_ = layoutScrolled();
    if (contentHeight_ > inner.Height()) {
      const int range = contentHeight_ - inner.Height();
      if (scrollPos_ > range) {
        scrollPos_ = range;
        contentHeight_ = layoutScrolled();
      }
    } else {
      scrollPos_ = 0;
      contentHeight_ = LayoutChildren(inner);
    }
    UpdateScrollBar(inner);
  } else if (vscroll_) {
    // First without the bar; when the content overflows, again with it.
    RECT probe = inner;
    probe.top -= scrollPos_;
    probe.bottom -= scrollPos_;
    contentHeight_ = LayoutChildren(probe);
    if (contentHeight_ > inner.Height()) {
      RECT narrow = inner;
      narrow.right -= barWidth_;
      int range = std::max(0, contentHeight_ - inner.Height());
      if (scrollPos_ > range) scrollPos_ = range;
      narrow.top -= scrollPos_;
      narrow.bottom -= scrollPos_;
      contentHeight_ = LayoutChildren(narrow);
    } else if (scrollPos_ != 0) {
      scrollPos_ = 0;
      contentHeight_ = LayoutChildren(inner);
    }
    UpdateScrollBar(inner);
  } else {
    contentHeight_ = LayoutChildren(inner);
  }
  overflowed_ = vscroll_ && contentHeight_ > inner.Height();
  dirtyChildren_.clear();
}

void CContainerUI::RaiseScrollBar() {
  // Raising goes over every sibling: only when something came above the bar.
  if (bar_ != nullptr && widget() != nullptr && widget()->children().last() != bar_) bar_->raise();
}

void CContainerUI::UpdateScrollBar(RECT inner) {
  if (bar_ == nullptr) return;
  int range = std::max(0, contentHeight_ - inner.Height());
  if (range <= 0) {
    bar_->hide();
    return;
  }
  RECT me = CControlUI::GetPos();
  bar_->setGeometry(inner.right - me.left - barWidth_, inner.top - me.top, barWidth_, inner.Height());
  QSignalBlocker block(bar_);
  bar_->setRange(0, range);
  bar_->setPageStep(std::max(1, inner.Height()));
  bar_->setSingleStep(LineStep());
  bar_->setValue(scrollPos_);
  bar_->show();
  RaiseScrollBar();
}

}  // namespace platform

/*
 * Holds what the controls of one window share and runs their layout. Changes call NeedUpdate,
 * which marks the tree dirty and queues one zero-delay timer; UpdateLayout then positions the root
 * over the client area and shows the controls that waited for it. It can also run earlier, from a
 * resize or a hit test, and the timer then finds nothing to do. Notifications go straight to the
 * notifier, within the call that sends them.
 */
#include "platform/toolkit/PaintManagerUI.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QTimer>

#include "platform/toolkit/ContainerUI.h"
#include "platform/toolkit/internal/ControlWidget.h"
#include "platform/toolkit/internal/FontResolver.h"
#include "platform/toolkit/OptionUI.h"
#include "platform/toolkit/internal/QtConversions.h"

namespace platform {

CPaintManagerUI::CPaintManagerUI() : alive_(std::make_shared<bool>(true)) {}

CPaintManagerUI::~CPaintManagerUI() { DeleteRoot(); }

void CPaintManagerUI::AttachRoot(CControlUI* root) {
  // Without this check, attaching the current root again would delete it and then keep the dead
  // pointer.
  if (root == root_) return;
  DeleteRoot();
  root_ = root;
  if (root_ != nullptr) {
    root_->SetManager(this, nullptr);
    NeedUpdate();
  }
}

void CPaintManagerUI::DeleteRoot() {
  // Both pointers are cleared before the delete, so code run by the controls' destructors finds no
  // root or focus here.
  CControlUI* old = root_;
  root_ = nullptr;
  focus_ = nullptr;
  delete old;
}

CControlUI* CPaintManagerUI::FindControl(std::u16string_view name) const {
  if (root_ == nullptr || name.empty()) return nullptr;
  return root_->FindControl(name);
}

namespace {
// The control is used again after its visit, so a visitor must not delete it.
void Walk(CControlUI* c, const std::function<void(CControlUI*)>& visit) {
  visit(c);
  if (auto* box = dynamic_cast<CContainerUI*>(c))
    for (CControlUI* child : box->items()) Walk(child, visit);
}

CControlUI* HitTest(CControlUI* c, POINT pt) {
  if (!c->IsVisible() || c->widget() == nullptr || !c->widget()->isVisible()) return nullptr;
  if (!c->GetPos().Contains(pt)) return nullptr;
  if (auto* box = dynamic_cast<CContainerUI*>(c)) {
    const auto& items = box->items();
    // Backwards, because later siblings lie on top: of two overlapping children the last added
    // wins. A child is reached only where its parent also contains the point.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
      if (CControlUI* hit = HitTest(*it, pt)) return hit;
  }
  return c;
}
}  // namespace

void CPaintManagerUI::ForEachControl(const std::function<void(CControlUI*)>& visit) const {
  if (root_ != nullptr) Walk(root_, visit);
}

CControlUI* CPaintManagerUI::FindControlAt(POINT pt) const {
  if (root_ == nullptr) return nullptr;
  // Positions are stale while a pass is pending, so it runs before the test.
  if (layoutPending_) const_cast<CPaintManagerUI*>(this)->UpdateLayout();
  return HitTest(root_, pt);
}

void CPaintManagerUI::SetFont(int index, FontSpec spec) { fonts_[index] = std::move(spec); }
void CPaintManagerUI::SetDefaultFont(FontSpec spec) { defaultFont_ = std::move(spec); }

const FontSpec& CPaintManagerUI::GetFont(int index) const {
  auto it = fonts_.find(index);
  return it == fonts_.end() ? defaultFont_ : it->second;
}

SIZE CPaintManagerUI::MeasureText(std::u16string_view text, int index) const {
  // Layouts measure run after run in one font: the metrics are made once per font.
  const FontSpec& spec = GetFont(index);
  // Only the last font is kept. Indexes with equal specs share the metrics; alternating between
  // two different fonts rebuilds them each time.
  if (!measureFont_ || !(measureSpec_ == spec)) {
    measureSpec_ = spec;
    measureFont_ = std::make_shared<QFontMetrics>(ToQFont(spec));
  }
  return SIZE{measureFont_->horizontalAdvance(ToQt(text)), measureFont_->height()};
}

void CPaintManagerUI::SetDefaultAttributeList(std::u16string className, std::u16string list) {
  defaults_[std::move(className)] = std::move(list);
}

const std::u16string* CPaintManagerUI::GetDefaultAttributeList(std::u16string_view className) const {
  auto it = defaults_.find(className);
  return it == defaults_.end() ? nullptr : &it->second;
}

void CPaintManagerUI::SendNotify(CControlUI* sender, std::u16string_view type, WPARAM wParam, LPARAM lParam) {
  if (notifier_ == nullptr) return;
  TNotifyUI msg;
  msg.sType = std::u16string(type);
  msg.pSender = sender;
  msg.wParam = wParam;
  msg.lParam = lParam;
  msg.dwTimestamp = static_cast<std::uint64_t>(QDateTime::currentMSecsSinceEpoch());
  if (sender != nullptr && sender->widget() != nullptr) {
    // The cursor's place at sending time, turned into coordinates of the top-level widget. A
    // sender without a widget leaves ptMouse at its default.
    QPoint p = sender->widget()->window()->mapFromGlobal(QCursor::pos());
    msg.ptMouse = POINT{p.x(), p.y()};
  }
  notifier_->Notify(msg);
}

void CPaintManagerUI::SelectInGroup(const std::u16string& group, CControlUI* selected) {
  ForEachControl([&](CControlUI* c) {
    if (c == selected) return;
    if (auto* o = dynamic_cast<COptionUI*>(c); o != nullptr && o->GetGroup() == group) o->DeselectQuietly();
  });
}

void CPaintManagerUI::NeedUpdate() {
  // Requests raised by the pass itself are dropped, or each layout would schedule another.
  if (inLayout_) return;
  layoutPending_ = true;
  // Three changes in a row queue one timer and cost one pass.
  if (layoutScheduled_) return;
  layoutScheduled_ = true;
  std::weak_ptr<bool> alive = alive_;
  QTimer::singleShot(0, [this, alive] {
    // The manager may be gone when the timer fires, so the token is tested before any member is
    // touched.
    if (alive.expired()) return;
    layoutScheduled_ = false;
    UpdateLayout();
  });
}

void CPaintManagerUI::UpdateLayout() {
  if (inLayout_ || !layoutPending_) return;
  layoutPending_ = false;
  if (root_ != nullptr) {
    inLayout_ = true;
    root_->SetPos(RECT{0, 0, client_.cx, client_.cy});
    inLayout_ = false;
  }
  // Taken out of the member first: showing a control may queue further ones, which then go to the
  // emptied list and not into the one being walked.
  auto shows = std::move(pendingShows_);
  pendingShows_.clear();
  // The token comes first, since the control may have been deleted while waiting; the manager test
  // skips one that has since left this window.
  for (const auto& [control, alive] : shows)
    if (!alive.expired() && control->GetManager() == this && control->widget() != nullptr) control->widget()->SyncVisibility();
}

void CPaintManagerUI::ShowAfterLayout(CControlUI* control) {
  if (inLayout_) {  // added by the pass itself: no later pass is sure to come
    control->widget()->SyncVisibility();
    return;
  }
  pendingShows_.emplace_back(control, control->aliveToken());
  NeedUpdate();
}

void CPaintManagerUI::SetClientSize(SIZE size) {
  if (size == client_ && !layoutPending_) return;
  client_ = size;
  // Forces the pass now, in this call, and not through the timer.
  layoutPending_ = true;
  UpdateLayout();
}

void CPaintManagerUI::ForgetControl(CControlUI* control) {
  if (focus_ == control) focus_ = nullptr;
  if (root_ == control) root_ = nullptr;
}

void CPaintManagerUI::SetFocus(CControlUI* control) {
  if (focus_ == control) return;
  CControlUI* old = focus_;
  // Stored before the notifications, so a handler that asks GetFocus already gets the new control.
  focus_ = control;
  if (old != nullptr) SendNotify(old, kNotifyKillFocus);
  if (control != nullptr) SendNotify(control, kNotifySetFocus);
}

}  // namespace platform

/*
 * Keeps the state shared by all controls, turns changes into repaints or layout requests, and
 * draws background, picture, border and text. Setters that alter only the looks end in Invalidate;
 * those that alter geometry mark the control and its parents dirty and ask the manager for a
 * layout pass, after which SetPos or ParkOutOfView records the new place. Skin attributes arrive
 * as strings through ApplyAttributeList and SetAttribute and mostly end in the same setters.
 * Places are held in window client coordinates, while painting starts from the control's own top
 * left. A control may exist without a manager, so the manager is tested before use.
 */
#include "platform/toolkit/ControlUI.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <optional>

#include "platform/toolkit/internal/ControlWidget.h"
#include "platform/toolkit/internal/FontResolver.h"
#include "platform/toolkit/internal/ImageCache.h"
#include "platform/toolkit/PaintManagerUI.h"
#include "platform/toolkit/internal/TextLayout.h"
#include "platform/toolkit/internal/QtConversions.h"

namespace platform {
// The widget starts outside the parent's widget; SetManager moves it there once the control has a
// parent.
CControlUI::CControlUI() : alive_(std::make_shared<bool>(true)) { widget_ = new ControlWidget(this); }

CControlUI::~CControlUI() {
  // The manager is told first, while the members are still intact.
  if (manager_ != nullptr) manager_->ForgetControl(this);
  if (widget_ != nullptr) {
    // The widget may be inside the event handler that deleted us: let it go later, or with
    // the parent's widget when that goes too.
    widget_->Detach();
    // With the flag set, the parent's widget destroys this one as its Qt child, so no deletion is
    // queued here. Otherwise the widget is hidden at once, because deleteLater acts only when
    // control returns to the event loop and the widget would stay on screen until then.
    if (!widgetGoesWithParent_) {
      widget_->hide();
      widget_->deleteLater();
    }
    widget_ = nullptr;
  }
}

// The new widget must not be null. It takes over the parent and geometry of the old one, so the
// swap also works after the control was placed.
void CControlUI::SetWidget(ControlWidget* widget) {
  if (widget_ != nullptr) {
    QWidget* parent = widget_->parentWidget();
    widget->setParent(parent);
    widget->setGeometry(widget_->geometry());
    widget_->Detach();
    widget_->hide();
    widget_->deleteLater();
  }
  widget_ = widget;
  // Qt hides a widget when its parent is set, so the visibility has to be worked out again for the
  // new one.
  widget_->SyncVisibility();
}

// A repaint is enough here, since the base EstimateSize does not look at the text.
void CControlUI::SetText(const std::u16string& text) {
  if (text_ == text) return;
  text_ = text;
  Invalidate();
}

bool CControlUI::IsVisibleOnScreen() const {
  for (const CControlUI* c = this; c != nullptr; c = c->parent_)
    if (!c->visible_) return false;
  return true;
}

void CControlUI::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  if (widget_ != nullptr) widget_->SyncVisibility();
  NeedParentUpdate();
}

void CControlUI::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Without this, a control disabled while held down would still look pressed when enabled again.
  if (!enabled) hot_ = pushed_ = false;
  Invalidate();
}

void CControlUI::SetBkColor(COLOR color) { bkColor_ = color; Invalidate(); }

void CControlUI::SetBkImage(const std::u16string& image) {
  bkImage_ = image;
  auto spec = ParseImageSpec(image);
  // A string that cannot be parsed leaves an empty spec, so no picture is drawn, though GetBkImage
  // still returns the string as given.
  bkImageSpec_ = spec ? *spec : ImageSpec{};
  if (!bkImageSpec_.empty()) ImageCache::Forget(ToQt(ResolveImagePath(bkImageSpec_.file)));
  Invalidate();
}

void CControlUI::SetBorderColor(COLOR color) { borderColor_ = color; Invalidate(); }
void CControlUI::SetBorderSize(int size) { borderSize_ = std::max(0, size); Invalidate(); }
void CControlUI::SetBorderRound(SIZE round) { borderRound_ = round; Invalidate(); }
void CControlUI::SetTextColor(COLOR color) { textColor_ = color; Invalidate(); }
void CControlUI::SetFont(int index) { font_ = index; Invalidate(); }

// Negative fixed sizes are ignored and the old value stays, whereas the minimum and maximum
// setters below turn them into 0.
void CControlUI::SetFixedWidth(int cx) { if (cx >= 0 && fixed_.cx != cx) { fixed_.cx = cx; NeedParentUpdate(); } }
void CControlUI::SetFixedHeight(int cy) { if (cy >= 0 && fixed_.cy != cy) { fixed_.cy = cy; NeedParentUpdate(); } }
void CControlUI::SetMinWidth(int cx) { min_.cx = std::max(0, cx); NeedParentUpdate(); }
void CControlUI::SetMinHeight(int cy) { min_.cy = std::max(0, cy); NeedParentUpdate(); }
void CControlUI::SetMaxWidth(int cx) { max_.cx = std::max(0, cx); NeedParentUpdate(); }
void CControlUI::SetMaxHeight(int cy) { max_.cy = std::max(0, cy); NeedParentUpdate(); }
void CControlUI::SetPadding(RECT padding) { padding_ = padding; NeedParentUpdate(); }
void CControlUI::SetFloat(bool isFloat) { float_ = isFloat; NeedParentUpdate(); }

// Also overwrites the fixed size: a rectangle from 10,20 to 110,50 gives 100 by 30, and a reversed
// one gives 0. It does not make the control float; SetFloat does that.
void CControlUI::SetFloatPos(RECT pos) {
  floatPos_ = pos;
  fixed_.cx = std::max(0, pos.right - pos.left);
  fixed_.cy = std::max(0, pos.bottom - pos.top);
  NeedParentUpdate();
}

RECT CControlUI::GetPos() const {
  // Reading the position can therefore run a whole layout and move controls. Code that must not
  // cause one reads GetLaidPos.
  if (manager_ != nullptr && manager_->IsLayoutPending()) manager_->UpdateLayout();
  return rcItem_;
}

void CControlUI::SetToolTip(const std::u16string& tip) { toolTip_ = tip; }

void CControlUI::SetFocus() {
  if (manager_ != nullptr) manager_->SetFocus(this);
  if (widget_ != nullptr) widget_->setFocus(Qt::OtherFocusReason);
}

bool CControlUI::IsFocused() const { return manager_ != nullptr && manager_->GetFocus() == this; }

void CControlUI::SetAttribute(std::u16string_view name, std::u16string_view value) {
  // Values that cannot be parsed become 0 or an empty rectangle; "font" falls back to -1 instead,
  // because 0 is a valid index. Order matters where attributes share state: a "pos" 100 wide
  // followed by a "width" of 50 leaves 50, the reverse order leaves 100.
  auto rect = [&] { return ParseRect(value).value_or(RECT{}); };
  auto num = [&] { return ParseInt(value).value_or(0); };
  auto color = [&] { return ParseColor(value).value_or(0); };
  if (name == u"name") SetName(std::u16string(value));
  else if (name == u"text") SetText(std::u16string(value));
  else if (name == u"tooltip") SetToolTip(std::u16string(value));
  else if (name == u"userdata") SetUserData(std::u16string(value));
  else if (name == u"width") SetFixedWidth(num());
  else if (name == u"height") SetFixedHeight(num());
  else if (name == u"minwidth") SetMinWidth(num());
  else if (name == u"minheight") SetMinHeight(num());
  else if (name == u"maxwidth") SetMaxWidth(num());
  else if (name == u"maxheight") SetMaxHeight(num());
  else if (name == u"padding") SetPadding(rect());
  else if (name == u"pos") SetFloatPos(rect());
  else if (name == u"float") SetFloat(ParseBool(value));
  else if (name == u"bkcolor") SetBkColor(color());
  else if (name == u"bkimage") SetBkImage(std::u16string(value));
  else if (name == u"bordercolor") SetBorderColor(color());
  else if (name == u"bordersize") SetBorderSize(num());
  else if (name == u"borderround") { auto s = ParseSize(value).value_or(SIZE{}); SetBorderRound(s); }
  else if (name == u"textcolor") SetTextColor(color());
  else if (name == u"disabledtextcolor") { disabledTextColor_ = color(); Invalidate(); }
  else if (name == u"font") SetFont(ParseInt(value).value_or(-1));
  // A leaf control's "inset" keeps its content (text, a hosted editor) off its edges, as
  // "textpadding" does; containers take "inset" for their children instead.
  else if (name == u"textpadding" || name == u"inset") { textPadding_ = rect(); NeedUpdate(); }
  else if (name == u"visible") SetVisible(ParseBool(value));
  else if (name == u"enabled") SetEnabled(ParseBool(value));
  else if (name == u"mouse") SetMouseEnabled(ParseBool(value));
  else if (name == u"align") {
    // Both flags are cleared first, so "left" works by matching neither word. If both words occur,
    // both flags are set and PaintText lets the centre win.
    align_ &= ~(DT_CENTER | DT_RIGHT);
    if (value.find(u"center") != std::u16string_view::npos) align_ |= DT_CENTER;
    if (value.find(u"right") != std::u16string_view::npos) align_ |= DT_RIGHT;
    Invalidate();
  } else if (name == u"valign") {
    align_ &= ~(DT_VCENTER | DT_BOTTOM);
    if (value.find(u"center") != std::u16string_view::npos || value.find(u"vcenter") != std::u16string_view::npos)
      align_ |= DT_VCENTER;
    if (value.find(u"bottom") != std::u16string_view::npos) align_ |= DT_BOTTOM;
    Invalidate();
  }
}

// The function passed has no captures, so the control travels as the context pointer. SetAttribute
// is virtual, so the attributes of derived classes are reached too. Pairs applied before a fault
// stay applied.
bool CControlUI::ApplyAttributeList(std::u16string_view list) {
  return ParseAttributeList(
      list, nullptr,
      [](void* ctx, std::u16string_view n, std::u16string_view v) { static_cast<CControlUI*>(ctx)->SetAttribute(n, v); },
      this);
}

CControlUI* CControlUI::FindControl(std::u16string_view name) { return name_ == name ? this : nullptr; }

void CControlUI::Invalidate() {
  if (widget_ != nullptr) widget_->update();
}

// For a label in a row in a column, the row notes the label and the column notes the row, which
// leaves a trail from the root down to the change. The walk does not stop at a parent that is
// already dirty.
void CControlUI::MarkLayoutDirty() {
  for (CControlUI* c = this; c != nullptr; c = c->parent_) {
    c->layoutDirty_ = true;
    if (c->parent_ != nullptr) c->parent_->OnChildLayoutDirty(c);
  }
}

void CControlUI::NeedUpdate() {
  MarkLayoutDirty();
  if (manager_ != nullptr) manager_->NeedUpdate();
  Invalidate();
}

// Takes the same steps as NeedUpdate, since MarkLayoutDirty already reaches the parent.
void CControlUI::NeedParentUpdate() {
  MarkLayoutDirty();
  if (manager_ != nullptr) manager_->NeedUpdate();
  Invalidate();
}

void CControlUI::SetManager(CPaintManagerUI* manager, CControlUI* parent) {
  // The old manager must drop the control before the pointer to it is replaced.
  if (manager_ != nullptr && manager_ != manager) manager_->ForgetControl(this);
  manager_ = manager;
  parent_ = parent;
  if (widget_ != nullptr) {
    QWidget* parentWidget = parent != nullptr ? parent->widget() : nullptr;
    // An unchanged parent is skipped because setParent would hide the widget. Without a parent
    // control the widget stays where it is.
    if (parentWidget != nullptr && widget_->parentWidget() != parentWidget) widget_->setParent(parentWidget);
    SyncWidgetVisibility();
  }
  // Defaults of the skin for this class, before the control's own attributes were applied,
  // are applied by the builder; here only the layout is refreshed.
  if (manager_ != nullptr) manager_->NeedUpdate();
}

// The caller must make sure that widget_ is not null.
void CControlUI::SyncWidgetVisibility() {
  QWidget* parentWidget = widget_->parentWidget();
  // Under a parent already on screen, showing the widget now could let it appear for a moment at
  // its old place. Under a hidden parent nothing is seen yet, so it is synced directly.
  if (manager_ != nullptr && widget_->isHidden() && parentWidget != nullptr && parentWidget->isVisible())
    manager_->ShowAfterLayout(this);
  else
    widget_->SyncVisibility();
}

// Leaves layoutDirty_ as it was: changes made to a parked control still count when it is next
// placed by SetPos.
void CControlUI::ParkOutOfView(RECT rc) {
  rcItem_ = rc;
  if (widget_ != nullptr && widget_->IsShownByLayout()) widget_->SetShownByLayout(false);
}

bool CControlUI::IsParked() const { return widget_ != nullptr && !widget_->IsShownByLayout(); }

void CControlUI::SetPos(RECT rc) {
  rcItem_ = rc;
  layoutDirty_ = false;
  if (widget_ == nullptr) return;
  // Widget geometry is relative to the parent's widget: with the parent at 100,50, a control
  // placed at 130,60 gets its widget at 30,10. The parent's own place must therefore be set before
  // those of its children.
  RECT origin = parent_ != nullptr ? parent_->rcItem_ : RECT{};
  QRect g(rc.left - origin.left, rc.top - origin.top, std::max(0, rc.Width()), std::max(0, rc.Height()));
  if (widget_->geometry() != g) widget_->setGeometry(g);
  widget_->update();
}

SIZE CControlUI::EstimateSize(SIZE) { return fixed_; }

void CControlUI::Paint(QPainter& painter) {
  PaintBackground(painter);
  // GetClass is virtual, so a derived class with another name gets only the background from here
  // and draws its text itself.
  if (!text_.empty() && GetClass() == u"Control") PaintText(painter, text_, textColor_, false, false, align_);
}

namespace {

bool IsRounded(SIZE round) { return round.cx > 0 || round.cy > 0; }

// "borderround cx,cy": the corners' radii in pixels.
QPainterPath RoundedPath(const QRectF& r, SIZE round) {
  QPainterPath path;
  path.addRoundedRect(r, round.cx, round.cy);
  return path;
}

// Whether `r` reaches into one of the rounded corners of `outer` (corner squares of the radii).
bool TouchesCorner(const QRectF& r, const QRectF& outer, SIZE round) {
  // Spares the path work for children clear of the corners. In a 200 by 100 parent with radii of
  // 10, a child from 10,10 to 190,90 touches none, since shared edges do not count as
  // intersecting; one starting at 0,0 does.
  const qreal w = round.cx, h = round.cy;
  for (const QRectF& corner : {QRectF(outer.left(), outer.top(), w, h), QRectF(outer.right() - w, outer.top(), w, h),
                               QRectF(outer.left(), outer.bottom() - h, w, h),
                               QRectF(outer.right() - w, outer.bottom() - h, w, h)})
    if (corner.intersects(r)) return true;
  return false;
}

// The area a control may fill, in its own coordinates: its rectangle, rounded by its own
// "borderround" and cut by the rounded corners of its parents (children do not paint over a
// parent's round corners). nullopt: the plain rectangle.
std::optional<QPainterPath> FillShape(const CControlUI& control) {
  const RECT me = control.GetPos();
  const QRectF own(0, 0, me.Width(), me.Height());
  std::optional<QPainterPath> shape;
  if (IsRounded(control.GetBorderRound())) shape = RoundedPath(own, control.GetBorderRound());
  for (const CControlUI* p = control.GetParent(); p != nullptr; p = p->GetParent()) {
    if (!IsRounded(p->GetBorderRound())) continue;
    const RECT pr = p->GetPos();
    // The parent's rectangle seen from this control: a parent at 100,50 and a control at 110,60
    // give an origin of -10,-10.
    const QRectF outer(pr.left - me.left, pr.top - me.top, pr.Width(), pr.Height());
    if (!TouchesCorner(own, outer, p->GetBorderRound())) continue;
    // A path is built only when a corner is really reached, so plain controls keep the cheaper
    // rectangle fill.
    if (!shape) {
      shape.emplace();
      shape->addRect(own);
    }
    *shape = shape->intersected(RoundedPath(outer, p->GetBorderRound()));
  }
  return shape;
}

}  // namespace

void CControlUI::PaintBackground(QPainter& painter) {
  const QRect r(0, 0, rcItem_.Width(), rcItem_.Height());
  const std::optional<QPainterPath> shape = FillShape(*this);
  painter.save();
  if (shape) painter.setRenderHint(QPainter::Antialiasing, true);
  // Colour 0 means no fill, so whatever lies behind stays visible.
  if (bkColor_ != 0) {
    if (shape) painter.fillPath(*shape, ToQColor(bkColor_));
    else painter.fillRect(r, ToQColor(bkColor_));
  }
  if (!bkImageSpec_.empty()) {
    if (shape) painter.setClipPath(*shape, Qt::IntersectClip);
    PaintImage(painter, bkImageSpec_);
  }
  // Ends the clip and the smoothing before the border is drawn.
  painter.restore();
  if (borderSize_ > 0 && borderColor_ != 0) {
    painter.save();
    QPen pen(ToQColor(borderColor_));
    pen.setWidth(borderSize_);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Qt centres the pen on the outline, so half its width is taken off each side. A border of 3
    // on a width of 100 runs along 1.5 and 98.5 and covers 0 to 3 and 97 to 100.
    const QRectF br = QRectF(r).adjusted(borderSize_ / 2.0, borderSize_ / 2.0, -borderSize_ / 2.0, -borderSize_ / 2.0);
    if (IsRounded(borderRound_)) {
      painter.setRenderHint(QPainter::Antialiasing, true);
      painter.drawRoundedRect(br, borderRound_.cx, borderRound_.cy);
    } else {
      painter.drawRect(br);
    }
    painter.restore();
  }
}

// With the skin folder "/skin", "icons/ok.png" becomes "/skin/icons/ok.png". Empty and absolute
// paths, and all paths while no folder is known, come back unchanged.
std::u16string CControlUI::ResolveImagePath(const std::u16string& file) const {
  if (file.empty()) return file;
  if (file[0] == u'/') return file;
  std::u16string folder = manager_ != nullptr ? manager_->GetSkinFolder() : std::u16string();
  if (folder.empty()) return file;
  return folder + u"/" + file;
}

bool CControlUI::PaintImage(QPainter& painter, const ImageSpec& image) {
  QString path = ToQt(ResolveImagePath(image.file));
  // On a high-density screen a "name@2x.ext" beside the picture is drawn in its place.
  int scale = 1;
  QImage img;
  if (painter.device() != nullptr && painter.device()->devicePixelRatio() > 1.0) {
    int dot = static_cast<int>(path.lastIndexOf(u'.'));
    if (dot > path.lastIndexOf(u'/')) {
      img = ImageCache::Load(path.left(dot) + QStringLiteral("@2x") + path.mid(dot));
      if (!img.isNull()) scale = 2;
    }
  }
  if (img.isNull()) img = ImageCache::Load(path);
  if (img.isNull()) return false;
  QRect target(0, 0, rcItem_.Width(), rcItem_.Height());
  if (image.dest) target = ToQRect(*image.dest);
  QRect source = img.rect();
  if (image.source) {
    QRect s = ToQRect(*image.source);
    // Source rectangles are written for the plain picture: 10,0 with size 16 by 16 becomes 20,0
    // with size 32 by 32 in the double one. The target is not scaled, as it is in the control's
    // coordinates.
    source = QRect(s.x() * scale, s.y() * scale, s.width() * scale, s.height() * scale).intersected(img.rect());
  }
  painter.save();
  // A fade of 255 is opaque and 0 is invisible.
  painter.setOpacity(image.fade / 255.0);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter.drawImage(target, img, source);
  painter.restore();
  return true;
}

// Padding larger than the control gives an empty rectangle, never a reversed one: a width of 20
// with 15 left and 10 right has both edges at 15, and PaintText then draws nothing.
RECT CControlUI::GetContentRect() const {
  return RECT{textPadding_.left, textPadding_.top, std::max(textPadding_.left, rcItem_.Width() - textPadding_.right),
              std::max(textPadding_.top, rcItem_.Height() - textPadding_.bottom)};
}

void CControlUI::PaintText(QPainter& painter, const std::u16string& text, COLOR color, bool endEllipsis,
                           bool wordBreak, unsigned align) {
  if (text.empty()) return;
  QFont font = manager_ != nullptr ? ToQFont(manager_->GetFont(font_)) : ToQFont(FontSpec{});
  painter.setFont(font);
  // The disabled colour counts only when one was set; a final colour of 0 is drawn as opaque
  // black.
  COLOR c = !enabled_ && disabledTextColor_ != 0 ? disabledTextColor_ : color;
  painter.setPen(ToQColor(c == 0 ? 0xFF000000 : c));
  const QRect r = ToQRect(GetContentRect());
  if (r.width() <= 0 || r.height() <= 0) return;
  int h = (align & DT_CENTER) ? Qt::AlignHCenter : ((align & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft);
  QStringList lines = LayoutLabelLines(ToQt(text), font, r.width(), r.height(), wordBreak, endEllipsis);
  if (!wordBreak) {
    // A single line is centred vertically unless the bottom is asked for, even without DT_VCENTER;
    // wrapped text starts at the top by default.
    int v = (align & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignVCenter;
    if (!lines.isEmpty()) painter.drawText(r, h | v | Qt::TextSingleLine, lines.front());
    return;
  }
  const int lineHeight = LabelLinePitch(font);
  const int total = static_cast<int>(lines.size()) * lineHeight;
  int y = r.top();
  // The lines move as one block: two lines of 18 in a height of 60 start 12 below the top when
  // centred and 24 below it when at the bottom.
  if (align & DT_VCENTER) y += (r.height() - total) / 2;
  else if (align & DT_BOTTOM) y += r.height() - total;
  for (const QString& line : lines) {
    painter.drawText(QRect(r.left(), y, r.width(), lineHeight), h | Qt::AlignVCenter | Qt::TextSingleLine, line);
    y += lineHeight;
  }
}

void CControlUI::OnMouseEnter() {
  hot_ = true;
  Invalidate();
}

void CControlUI::OnMouseLeave() {
  hot_ = false;
  Invalidate();
}

void CControlUI::OnMousePress(POINT) {
  pushed_ = true;
  Invalidate();
}

// Only the flag is reset here, wherever the release happened; a class that acts on clicks has to
// look at the second argument itself. As pushed_ is private, an override must call this one to end
// the pressed state.
void CControlUI::OnMouseRelease(POINT, bool) {
  pushed_ = false;
  Invalidate();
}

}  // namespace platform

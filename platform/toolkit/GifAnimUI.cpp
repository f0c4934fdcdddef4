/*
 * Plays an animated image through a QMovie that is opened late: the path is stored first, and the
 * movie is made once the path can be resolved. Each new frame goes through OnFrame, which asks for
 * a repaint or, if the widget is hidden, pauses the movie; Paint then draws the current frame. The
 * offScreen flag marks pauses made for lack of a viewer, so that showing the control ends those
 * but not one made by PauseGif.
 */
#include "platform/toolkit/GifAnimUI.h"

#include <QMovie>
#include <QPainter>

#include "platform/toolkit/internal/ControlWidget.h"
#include "platform/toolkit/internal/QtConversions.h"

namespace platform {

struct CGifAnimUI::Impl {
  QMovie* movie = nullptr;
  std::u16string file;  // as given; opened by EnsureMovie
  bool opened = false;
  bool offScreen = false;  // paused because nobody can see it, not by the window
};

CGifAnimUI::CGifAnimUI() : impl_(new Impl) {}

CGifAnimUI::~CGifAnimUI() {
  delete impl_->movie;
  delete impl_;
}

void CGifAnimUI::SetAnimationFile(const std::u16string& file) {
  delete impl_->movie;
  impl_->movie = nullptr;
  impl_->opened = false;
  auto spec = ParseImageSpec(file);
  impl_->file = spec ? spec->file : std::u16string();
  // An absolute path such as "/a/b.gif" opens at once; a relative one waits for SetManager.
  if (GetManager() != nullptr || (!impl_->file.empty() && impl_->file[0] == u'/')) EnsureMovie();
  Invalidate();
}

void CGifAnimUI::EnsureMovie() {
  if (impl_->opened || impl_->file.empty()) return;
  // Set before the attempt, so a file that fails to load is not opened again until
  // SetAnimationFile resets the flag.
  impl_->opened = true;
  impl_->movie = new QMovie(ToQt(ResolveImagePath(impl_->file)));
  impl_->movie->setCacheMode(QMovie::CacheAll);
  // The movie is also the context object: deleting it drops the connection, and the lambda with
  // it.
  QObject::connect(impl_->movie, &QMovie::frameChanged, impl_->movie, [this](int) { OnFrame(); });
  if (autoPlay_ && IsVisible()) impl_->movie->start();
}

void CGifAnimUI::SetManager(CPaintManagerUI* manager, CControlUI* parent) {
  CControlUI::SetManager(manager, parent);
  if (manager != nullptr) EnsureMovie();
}

// A window created hidden never hears its widget hide: its first frame off screen pauses it.
void CGifAnimUI::OnFrame() {
  if (widget() != nullptr && !widget()->isVisible()) {
    impl_->movie->setPaused(true);
    impl_->offScreen = true;
    return;
  }
  Invalidate();
}

void CGifAnimUI::OnShownOnScreen(bool shown) {
  if (impl_->movie == nullptr) return;
  if (!shown) {
    // A movie already paused or stopped gets no flag, so a later show leaves it as it is.
    if (impl_->movie->state() != QMovie::Running) return;
    impl_->movie->setPaused(true);
    impl_->offScreen = true;
  } else if (impl_->offScreen) {
    impl_->offScreen = false;
    if (impl_->movie->state() == QMovie::Paused) impl_->movie->setPaused(false);
  }
}

// A paused movie goes on from its current frame.
void CGifAnimUI::PlayGif() { EnsureMovie(); if (impl_->movie) { if (impl_->movie->state() == QMovie::Paused) impl_->movie->setPaused(false); else impl_->movie->start(); } }
void CGifAnimUI::PauseGif() {
  impl_->offScreen = false;
  if (impl_->movie) impl_->movie->setPaused(true);
}
void CGifAnimUI::StopGif() {
  impl_->offScreen = false;
  if (impl_->movie) { impl_->movie->stop(); impl_->movie->jumpToFrame(0); }
}
bool CGifAnimUI::IsPlaying() const { return impl_->movie && impl_->movie->state() == QMovie::Running; }
int CGifAnimUI::GetFrameCount() const { return impl_->movie != nullptr && impl_->movie->isValid() ? impl_->movie->frameCount() : 0; }

void CGifAnimUI::SetAttribute(std::u16string_view name, std::u16string_view value) {
  if (name == u"bkimage" || name == u"gif") SetAnimationFile(std::u16string(value));
  else if (name == u"autoplay") autoPlay_ = ParseBool(value);
  else CControlUI::SetAttribute(name, value);
}

void CGifAnimUI::SetVisible(bool visible) {
  CControlUI::SetVisible(visible);
  if (impl_->movie == nullptr) return;
  if (!visible) impl_->movie->setPaused(true);
  else if (autoPlay_) PlayGif();
}

void CGifAnimUI::Paint(QPainter& painter) {
  PaintBackground(painter);
  if (impl_->movie == nullptr) return;
  QPixmap frame = impl_->movie->currentPixmap();
  if (frame.isNull()) return;
  RECT rc = GetPos();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  // Stretched to the control's size without keeping proportions; the origin is the control's own
  // corner, not its place in the window.
  painter.drawPixmap(QRect(0, 0, rc.Width(), rc.Height()), frame);
}

}  // namespace platform

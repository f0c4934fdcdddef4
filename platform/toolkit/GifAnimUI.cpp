#include "platform/toolkit/GifAnimUI.h"

#include <QMovie>
#include <QPainter>

#include "platform/toolkit/ControlWidget.h"

namespace platform {

struct CGifAnimUI::Impl {
  QMovie* movie = nullptr;
};

CGifAnimUI::CGifAnimUI() : impl_(new Impl) {}

CGifAnimUI::~CGifAnimUI() {
  delete impl_->movie;
  delete impl_;
}

void CGifAnimUI::SetAnimationFile(const std::u16string& file) {
  delete impl_->movie;
  impl_->movie = nullptr;
  auto spec = ParseImageSpec(file);
  if (!spec || spec->empty()) return;
  impl_->movie = new QMovie(ToQt(ResolveImagePath(spec->file)));
  impl_->movie->setCacheMode(QMovie::CacheAll);
  QObject::connect(impl_->movie, &QMovie::frameChanged, impl_->movie, [this](int) { Invalidate(); });
  if (autoPlay_ && IsVisible()) impl_->movie->start();
  Invalidate();
}

void CGifAnimUI::PlayGif() { if (impl_->movie) { if (impl_->movie->state() == QMovie::Paused) impl_->movie->setPaused(false); else impl_->movie->start(); } }
void CGifAnimUI::PauseGif() { if (impl_->movie) impl_->movie->setPaused(true); }
void CGifAnimUI::StopGif() { if (impl_->movie) { impl_->movie->stop(); impl_->movie->jumpToFrame(0); } }
bool CGifAnimUI::IsPlaying() const { return impl_->movie && impl_->movie->state() == QMovie::Running; }
int CGifAnimUI::GetFrameCount() const { return impl_->movie ? impl_->movie->frameCount() : 0; }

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
  painter.drawPixmap(QRect(0, 0, rc.Width(), rc.Height()), frame);
}

}  // namespace platform

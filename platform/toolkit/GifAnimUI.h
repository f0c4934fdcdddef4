// An animated picture ("bkimage" names a GIF, or any image format Qt reads as a movie).
#pragma once

#include "platform/toolkit/ControlUI.h"

namespace platform {

class CGifAnimUI : public CControlUI {
 public:
  CGifAnimUI();
  ~CGifAnimUI() override;
  std::u16string GetClass() const override { return u"GifAnim"; }
  void SetAnimationFile(const std::u16string& file);
  void PlayGif();
  void PauseGif();
  void StopGif();
  bool IsPlaying() const;
  int GetFrameCount() const;
  void SetAttribute(std::u16string_view name, std::u16string_view value) override;
  void SetVisible(bool visible) override;
  void Paint(QPainter& painter) override;
  void SetManager(CPaintManagerUI* manager, CControlUI* parent) override;
  void OnShownOnScreen(bool shown) override;

 private:
  // Opens the file once the skin folder is known (relative paths need the window).
  void EnsureMovie();
  void OnFrame();
  struct Impl;
  Impl* impl_;
  bool autoPlay_ = true;
};

}  // namespace platform

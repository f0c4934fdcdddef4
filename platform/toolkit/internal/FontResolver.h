// Qt fonts for the skins' font descriptions (toolkit-internal).
#pragma once

#include <QFont>

#include "platform/toolkit/PaintManagerUI.h"

namespace platform {

// The CJK family that stands in for the skins' "微软雅黑" (and for an empty name).
inline constexpr char kCjkFamily[] = "Noto Sans CJK SC";

QFont ToQFont(const FontSpec& spec);
// Registers the substitution once per process.
void InstallFontSubstitutions();

}  // namespace platform

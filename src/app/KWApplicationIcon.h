#pragma once
// The application's icon, drawn at any size (the installed SVG shows the same picture; Qt needs
// an extra module to read SVG).

#include <QIcon>

namespace kw {

QIcon KWApplicationIcon();

} // namespace kw

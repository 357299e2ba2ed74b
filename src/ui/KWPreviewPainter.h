#pragma once
// Paints a preview picture with QPainter: the window's back end of the previews.

#include "preview/KWPreviewPicture.h"

#include <QPainterPath>
#include <QPalette>

class QPainter;

namespace kw {

// The role colours from a widget palette: control background (Base), text (Text), and a
// secondary label colour halfway between them, so it reads on light and dark schemes alike.
KWPreviewPalette KWPreviewPaletteFromQt(const QPalette& palette);

// Non-zero winding, as outlines are filled.
QPainterPath KWPainterPath(const KWBezierPath& path);

// Paints `picture` into the painter's current coordinates, whose top-left is the picture's
// top-left (the picture's y grows upwards and is flipped here).
void KWPaintPreviewPicture(QPainter& painter, const KWPreviewPicture& picture,
                           const KWPreviewPalette& palette);

} // namespace kw

#pragma once
// How far apart two numbers of a font may be and still count as equal. Values pass through
// editors and converters that round; below these, a difference is noise, not a change.

namespace kw {

// Kerning values and metric values (positions, overshoots, stems, widths of metrics): a tenth
// of a unit.
inline constexpr double KWUnitTolerance = 0.1;
// Advance widths, angles, positions of images, single-precision values and transform entries.
inline constexpr double KWFineTolerance = 0.001;

} // namespace kw

#pragma once
// Number-to-text functions of the model. Decimal separator is always "."; results never read
// "-0". Rounding is to nearest, halves away from zero, on the decimal value.
//
//   KWFloatToString(v)                         at most 3 decimals, trailing zeros dropped
//   KWFloatToStringWithPrecision(v, p)         at most p decimals, trailing zeros dropped
//   KWFloatToStringWithPrecisionMin(v, p, m)   at most p, at least m decimals
//   KWFloatToStringWithPrecisionLocalized(v, p) exactly p decimals (the value cells' form)
//   KWNumberToShortestString(v)                shortest text that reads back as v; integers
//                                              without a fraction (file format, descriptions)

#include <string>

namespace kw {

std::string KWFloatToString(double value);
std::string KWFloatToStringWithPrecision(double value, int precision);
std::string KWFloatToStringWithPrecisionMin(double value, int precision, int minimum);
std::string KWFloatToStringWithPrecisionLocalized(double value, int precision);
std::string KWNumberToShortestString(double value);

} // namespace kw

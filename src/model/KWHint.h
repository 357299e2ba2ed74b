#pragma once
// A PostScript or TrueType hint of a layer. Nodes are named by index paths (shape index, node
// index); `stem` is KWNotFound when the hint uses no stem.

#include "model/KWElement.h"
#include "model/KWGeometry.h"
#include "model/KWModelClass.h"

#include <string>
#include <vector>

namespace kw {

class KWHint : public KWElement {
  KW_MODEL_CLASS()
public:
  int64_t type = 0; // -1/1 ghost, 0 stem, 3 snap, 4 TT stem, 5 shift, 6 interpolate, ...
  bool horizontal = false;
  std::vector<int64_t> originIndex;
  std::vector<int64_t> targetIndex;
  std::vector<int64_t> otherIndex1;
  std::vector<int64_t> otherIndex2;
  double origin = 0;
  double width = 0;
  int64_t stem = KWNotFound;
  int64_t options = 0;
  Value settings; // dictionary or absent
  KWPoint scale{1, 1};
  std::string name;
};

} // namespace kw

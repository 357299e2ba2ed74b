#pragma once
// A named attachment point of a layer; a layer holds at most one anchor per name.

#include "model/KWElement.h"
#include "model/KWModelClass.h"

#include <string>

namespace kw {

class KWAnchor : public KWElement {
  KW_MODEL_CLASS()
public:
  KWAnchor() = default;
  KWAnchor(std::string name, KWPoint position) : name(std::move(name)), position(position) {}

  std::string description() const override;

  std::string name;
  KWPoint position;
  Value userData; // dictionary or absent
};

} // namespace kw

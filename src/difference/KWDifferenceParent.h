#pragma once
// What a node knows of the group that holds it: a child tells its parent after its check mark
// changed, and the parent recomputes and announces its own.

namespace kw {

class KWDifferenceParent {
public:
  virtual ~KWDifferenceParent() = default;
  virtual void updateMarkedState() = 0;
};

} // namespace kw

#pragma once
// What a node knows of the group that holds it: a child tells its parent after its check mark
// changed, and the parent recomputes and announces its own.

namespace kw {

class KWDifferenceParent {
public:
  virtual ~KWDifferenceParent() = default;
  virtual void updateMarkedState() = 0;

  // Bookkeeping for parents that keep their derived mark: the mark of a descendant changed
  // without an announcement (informational lines), or is about to be announced.
  virtual void invalidateMarkedState() {}
  // A child was taken over by another parent, so its changes no longer reach this one.
  virtual void stopCachingMarkedState() {}
};

} // namespace kw

#pragma once
// The order of the masters both versions have, when it differs. The master list's order is
// data of its own (the file stores the masters in it), so moving a master is a row of its own,
// and every other row of that master stays about the same master. The values are the names of
// the paired masters, each side in its own order; leftObject/rightObject are the fonts.

#include "difference/KWComparerClass.h"
#include "difference/KWDifferenceKeyValue.h"
#include "difference/KWMasterPairing.h"

#include <memory>

namespace kw {

class KWFont;

class KWDifferenceMasterOrder
    : public KWDifferenceNode<KWDifferenceMasterOrder, KWDifferenceKeyValue> {
public:
  using KWDifferenceNode::KWDifferenceNode;

  // The row for the two fonts' master lists as `pairing` pairs them, or null when the masters
  // both have are in the same order.
  static std::shared_ptr<KWDifferenceMasterOrder> compare(KWFont& left, KWFont& right,
                                                          const KWMasterList& leftMasters,
                                                          const KWMasterList& rightMasters,
                                                          const KWMasterPairing& pairing);

  // The right font's masters take the order of their partners in the left font; a master
  // without a partner stays behind the master it follows now.
  void useLeft() override;
  void useRight() override;
};

} // namespace kw

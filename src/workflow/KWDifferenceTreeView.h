#pragma once
// Where the difference tree of the compared file is shown: the file outline in the window, the
// row listing on the command line. It receives exactly what the repository difference hands its
// delegate (filtered roots, or none when there is nothing to compare).

#include "repository/KWRepositoryDifference.h"

namespace kw {

class KWDifferenceTreeView : public KWRepositoryDifferenceDelegate {
public:
  void didUpdateResults(KWRepositoryDifference& sender,
                        const std::optional<KWDifferenceList>& results) override {
    showDifferences(results);
  }
  virtual void showDifferences(const std::optional<KWDifferenceList>& results) = 0;
};

} // namespace kw

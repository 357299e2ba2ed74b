#pragma once
// Loading the two versions of a selected file somewhere else than the repository outline's own
// thread, so a window stays responsive while a large font is read and compared. The outline hands
// over the request and returns; the loader answers later, on the outline's thread, through
// KWCommitKernwrightRepositoryOutlineViewController::didLoadDocuments.

#include "repository/KWRepositoryItem.h"

namespace kw {

class KWCommitKernwrightRepositoryOutlineViewController;

class KWSelectionLoading {
public:
  virtual ~KWSelectionLoading() = default;
  // `item` is a changed file that still exists. A newer request supersedes every older one.
  virtual void loadDocumentsForItem(KWCommitKernwrightRepositoryOutlineViewController& sender,
                                    const KWRepositoryItemRef& item) = 0;
};

} // namespace kw

#pragma once
// Items of the repository outline: a changed file, or a folder grouping changed files. A file
// item carries the top-level differences of its last comparison and shows their combined mark.
//
// Announcements (through the shared observation registry, the item's address as identity):
// "count" when children change, "fileName" when the path changes, "markedState" whenever a mark
// of one of its differences changes.

#include "difference/KWDifferenceBase.h"
#include "model/KWObservation.h"
#include "repository/KWGitDelta.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kw {

class KWRepositoryItem;
using KWRepositoryItemRef = std::shared_ptr<KWRepositoryItem>;
using KWRepositoryItemList = std::vector<KWRepositoryItemRef>;

class KWRepositoryItem {
public:
  KWRepositoryItem() = default;
  virtual ~KWRepositoryItem() = default;
  KWRepositoryItem(const KWRepositoryItem&) = delete;
  KWRepositoryItem& operator=(const KWRepositoryItem&) = delete;

  KWGitDeltaType deltaType() const { return deltaType_; }
  void setDeltaType(KWGitDeltaType type) { deltaType_ = type; }
  const std::string& path() const { return path_; }
  void setPath(std::string path);
  const std::optional<std::string>& oldPath() const { return oldPath_; }
  void setOldPath(std::optional<std::string> oldPath) { oldPath_ = std::move(oldPath); }
  // The last path component.
  std::string fileName() const;

  const std::optional<KWDifferenceList>& differences() const { return differences_; }
  // Stops observing the previous nodes and observes the new ones.
  void setDifferences(std::optional<KWDifferenceList> differences);

  // The combination of the differences' marks; 0 without differences.
  int64_t markedState() const;
  // Passes the mark to every difference; nothing without differences.
  void setMarkedState(int64_t state);

  virtual const KWRepositoryItemList* children() const { return nullptr; }
  virtual size_t count() const { return 0; }
  virtual bool isLeaf() const { return false; }

  // Same kind, delta type, paths, the same child objects and the same difference nodes.
  virtual KWRepositoryItemRef copy() const;
  virtual std::string description() const;

protected:
  virtual KWRepositoryItemRef newInstance() const;
  void copyFieldsTo(KWRepositoryItem& target) const;

private:
  KWGitDeltaType deltaType_ = KWGitDeltaUntracked;
  std::string path_;
  std::optional<std::string> oldPath_;
  std::optional<KWDifferenceList> differences_;
  std::vector<KWObservationToken> differenceObservations_;
};

class KWRepositoryFile : public KWRepositoryItem {
public:
  bool isLeaf() const override { return true; }

protected:
  KWRepositoryItemRef newInstance() const override;
};

class KWRepositoryDirectory : public KWRepositoryItem {
public:
  const KWRepositoryItemList* children() const override { return &children_; }
  size_t count() const override { return children_.size(); }
  bool isLeaf() const override { return false; }
  // Appends; observers of "count" hear of it.
  void addChild(KWRepositoryItemRef child);
  void setChildren(KWRepositoryItemList children);
  KWRepositoryItemRef copy() const override;
  std::string description() const override;

protected:
  KWRepositoryItemRef newInstance() const override;

private:
  KWRepositoryItemList children_;
};

} // namespace kw

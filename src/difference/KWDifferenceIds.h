#pragma once
// Rows for values other data is stored under. A master's layers (layerId, associatedMasterId)
// and kerning are stored under the master's id; a glyph's kerning pairs under its id (its name
// when it has none). Applying such a row with a plain write of the key would leave that data
// under the old value, so these rows move it along.

#include "difference/KWComparerClass.h"
#include "difference/KWDifferenceKeyValue.h"

#include <string>

namespace kw {

class KWFont;
class KWFontMaster;

// The `id` of a master pair. When another master of the target font already holds the new id
// (ids swapped in the working copy), the two ids are exchanged, references included.
class KWDifferenceMasterId : public KWDifferenceNode<KWDifferenceMasterId, KWDifferenceKeyValue> {
public:
  using KWDifferenceNode::KWDifferenceNode;
  void useLeft() override;
  void useRight() override;
};

// The `name` or `id` of a glyph pair: the glyph's kerning pairs follow when its kerning key
// changes.
class KWDifferenceGlyphKey : public KWDifferenceNode<KWDifferenceGlyphKey, KWDifferenceKeyValue> {
public:
  using KWDifferenceNode::KWDifferenceNode;
  void useLeft() override;
  void useRight() override;
};

// Gives `master` the id `newId` and moves everything its font stores under the old id along.
void KWRenameFontMasterId(KWFontMaster& master, const std::string& newId);

// Moves every kerning pair of `font` stored under the glyph key `oldKey` to `newKey`, in every
// master and direction; pairs already under `newKey` give way.
void KWMoveKerningKey(KWFont& font, const std::string& oldKey, const std::string& newKey);

// Removes every kerning pair of `font` stored under the glyph key `key`, in every master and
// direction.
void KWRemoveKerningKey(KWFont& font, const std::string& key);

// Exchanges the kerning pairs of `font` stored under two glyph keys, in every master and
// direction.
void KWSwapKerningKeys(KWFont& font, const std::string& oneKey, const std::string& otherKey);

// Replaces the plain rows of `nodes` for `key` by rows of class T with the same content.
template <class T>
void kwReplaceKeyRows(KWDifferenceList& nodes, const std::string& key) {
  for (KWDifferenceRef& node : nodes) {
    auto plain = std::dynamic_pointer_cast<KWDifferenceKeyValue>(node);
    if (!plain || plain->key() != key)
      continue;
    auto row = std::make_shared<T>(plain->key(), plain->leftObject(), plain->rightObject(),
                                   plain->leftValue(), plain->rightValue(), plain->change());
    row->setTitle(plain->title());
    row->setType(plain->type());
    row->setLeftDisplay(plain->leftDisplay());
    row->setRightDisplay(plain->rightDisplay());
    node = std::move(row);
  }
}

} // namespace kw

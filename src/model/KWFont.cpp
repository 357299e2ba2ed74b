/*
 * Implements the font model: its stored-field record for file reading, writing, key access and
 * copying, the master and other owned lists, the ordered glyph list with lazily rebuilt lookup
 * maps, and the three kerning tables. staticClassInfo builds the record once, in written order,
 * and adds the "fontMaster", "dazura" and "countOfDazura" properties, which route through the
 * font's own methods. The glyph operations here attach or detach each glyph, then either extend
 * the index, when a glyph lands at the end, or mark it invalid. Lookups call ensureIndex first.
 * Kerning is keyed by direction, master id, first key and second key; removal and the key-access
 * setter leave no empty row or master entry behind.
 */
#include "model/KWFont.h"

#include "model/KWAxis.h"
#include "model/KWClass.h"
#include "model/KWCustomParameter.h"
#include "model/KWFeature.h"
#include "model/KWFeaturePrefix.h"
#include "model/KWField.h"
#include "model/KWFontInfoValueLocalized.h"
#include "model/KWFontInfoValueSingle.h"
#include "model/KWFontMaster.h"
#include "model/KWGlyph.h"
#include "model/KWInstance.h"
#include "model/KWMetric.h"
#include "model/KWNumberDefinition.h"
#include "model/KWStemDefinition.h"

namespace kw {
namespace {

// Turns the nested map into a dictionary of dictionaries of numbers, with one outer entry per
// first key; for example {"a": {"b": -20}} keeps that exact shape.
Value kerningToValue(const KWKerningPairs& pairs) {
  Value::Dictionary rows;
  for (const auto& [first, row] : pairs) {
    Value::Dictionary values;
    for (const auto& [second, value] : row)
      values.emplace(second, Value(value));
    rows.emplace(first, Value(std::move(values)));
  }
  return Value(std::move(rows));
}

// The reverse of kerningToValue; any value that is not a number is skipped.
KWKerningPairs kerningFromValue(const Value& v) {
  KWKerningPairs pairs;
  for (const auto& [first, row] : v.dictionaryValue())
    for (const auto& [second, value] : row.dictionaryValue())
      if (value.isNumber())
        pairs[first][second] = value.doubleValue();
  // A row whose values were all non-numbers is dropped, so {"a": {"b": "x"}} yields an empty map
  // rather than an empty row.
  std::erase_if(pairs, [](const auto& entry) { return entry.second.empty(); });
  return pairs;
}

// Key access for one direction's whole table, as master id to pairs; the direction passed here is
// always one of the three that kerningTable knows.
KWProperty kerningProperty(uint8_t direction) {
  return kwAccessor<KWFont>(
      [direction](const KWFont& f) {
        Value::Dictionary masters;
        for (const auto& [masterId, pairs] : *f.kerningTable(direction))
          masters.emplace(masterId, kerningToValue(pairs));
        return masters;
      },
      [direction](KWFont& f, const Value& v) {
        // Setting replaces the table rather than merging into it: every old master entry is gone
        // before the new ones are read.
        KWKerningTable& table = *f.kerningTable(direction);
        table.clear();
        for (const auto& [masterId, pairs] : v.dictionaryValue()) {
          KWKerningPairs p = kerningFromValue(pairs);
          // A master whose pairs came out empty gets no entry, matching what
          // removeKerningForFontMasterID leaves.
          if (!p.empty())
            table.emplace(masterId, std::move(p));
        }
      });
}

// Keeps only the list elements that objectAs<T> turns into a non-null object, in their list order.
template <class T>
std::vector<std::shared_ptr<T>> objectsOf(const Value& v) {
  std::vector<std::shared_ptr<T>> result;
  for (const Value& e : v.listValue())
    if (auto o = e.objectAs<T>())
      result.push_back(std::move(o));
  return result;
}

} // namespace

KWFont::KWFont() = default;
KWFont::~KWFont() = default;

// The record is built on the first call and shared by every later call.
const KWClassInfo& KWFont::staticClassInfo() {
  static const KWRecordFields record = [] {
    // Shared by the masters and instances lists so that an added child points back to this font
    // and a removed one points to none.
    auto attachToFont = [](KWFont& f, auto& child, bool on) {
      child.setFont(on ? kwSelf(&f) : nullptr);
    };
    KWProperty masters = kwObjectList(&KWFont::masters_, attachToFont);
    // Custom field with no key-access property; equality compares the two glyph lists directly.
    KWField glyphs = kwCustom("glyphs");
    glyphs.equal = [](const KWObject& a, const KWObject& b) {
      return kwObjectsEqual(static_cast<const KWFont&>(a).glyphs_,
                            static_cast<const KWFont&>(b).glyphs_);
    };
    // The order of this list is the order the fields are written. For "properties", an element
    // whose keys fit both classes is read as KWFontInfoValueSingle. For "fontMasters", the first
    // field of each master must not repeat.
    auto r = kwRecord<KWFont>(
        "font", KWRecordLayout::Block,
        {
            kwValue<&KWFont::appVersion>("appVersion"),
            kwValue<&KWFont::familyName>("familyName"),
            kwValue<&KWFont::versionMajor>("versionMajor"),
            kwValue<&KWFont::versionMinor>("versionMinor"),
            kwValue<&KWFont::unitsPerEm>("unitsPerEm"),
            kwValue<&KWFont::date>("date"),
            kwValue<&KWFont::automaticAlignment>("automaticAlignment"),
            kwValue<&KWFont::disablesNiceNames>("disablesNiceNames"),
            kwValue<&KWFont::gridLength>("gridLength"),
            kwValue<&KWFont::gridSubDivision>("gridSubDivision"),
            kwValue<&KWFont::keepAlternatesTogether>("keepAlternatesTogether"),
            kwValue<&KWFont::displayStrings>("displayStrings"),
            kwValue<&KWFont::userData>("userData"),
            kwRecords<&KWFont::properties_, &KWFont::addProperty>(
                "properties", kwObjectList(&KWFont::properties_, KWNoParent{}),
                KWFieldFirstClassByDefault,
                {&KWFontInfoValueSingle::staticClassInfo,
                 &KWFontInfoValueLocalized::staticClassInfo}),
            kwRecords<&KWFont::customParameters_, &KWFont::addCustomParameter>(
                "customParameters", kwObjectList(&KWFont::customParameters_, KWNoParent{})),
            kwRecords<&KWFont::axes_, &KWFont::addAxis>("axes",
                                                        kwObjectList(&KWFont::axes_, KWNoParent{})),
            kwRecords<&KWFont::metrics_, &KWFont::addMetric>(
                "metrics", kwObjectList(&KWFont::metrics_, KWNoParent{})),
            kwRecords<&KWFont::stems_, &KWFont::addStem>(
                "stems", kwObjectList(&KWFont::stems_, KWNoParent{})),
            kwRecords<&KWFont::numbers_, &KWFont::addNumber>(
                "numbers", kwObjectList(&KWFont::numbers_, KWNoParent{})),
            kwRecords<&KWFont::masters_, &KWFont::addFontMaster>("fontMasters", masters,
                                                                 KWFieldUnique),
            kwRecords<&KWFont::instances_, &KWFont::addInstance>(
                "instances", kwObjectList(&KWFont::instances_, attachToFont)),
            kwRecords<&KWFont::featurePrefixes_, &KWFont::addFeaturePrefix>(
                "featurePrefixes", kwObjectList(&KWFont::featurePrefixes_, KWNoParent{})),
            kwRecords<&KWFont::classes_, &KWFont::addClass>(
                "classes", kwObjectList(&KWFont::classes_, KWNoParent{})),
            kwRecords<&KWFont::features_, &KWFont::addFeature>(
                "features", kwObjectList(&KWFont::features_, KWNoParent{})),
            // Only in a single file; a package keeps them in files of their own.
            std::move(glyphs),
            kwCustom("kerningLTR", kerningProperty(KWKerningDirectionLTR)),
            kwCustom("kerningRTL", kerningProperty(KWKerningDirectionRTL)),
            kwCustom("kerningVertical", kerningProperty(KWKerningDirectionVertical)),
        });
    masters.partOfEquality = false; // the same list as fontMasters
    // kwRecords took its own copy of masters above, so clearing partOfEquality affects only this
    // "fontMaster" alias and leaves the fontMasters field compared.
    r.properties.add("fontMaster", masters);

    // Glyphs go through the font's own operations so the lookup index stays right.
    KWProperty dazura;
    // Lists the glyphs in font order.
    dazura.get = [](const KWObject& o) {
      const auto& glyphs = static_cast<const KWFont&>(o).glyphs_;
      return Value(Value::List(glyphs.begin(), glyphs.end()));
    };
    // Elements that are not glyphs are dropped before the list is replaced.
    dazura.set = [](KWObject& o, const Value& v) {
      static_cast<KWFont&>(o).setDazura(objectsOf<KWGlyph>(v));
    };
    dazura.count = [](const KWObject& o) { return static_cast<const KWFont&>(o).glyphs_.size(); };
    dazura.objectAt = [](const KWObject& o, size_t i) {
      return Value(static_cast<const KWFont&>(o).glyphAtIndex(i));
    };
    // A value that is not a glyph gives null, which insertGlyph ignores.
    dazura.insertAt = [](KWObject& o, const Value& v, size_t i) {
      static_cast<KWFont&>(o).insertGlyph(v.objectAs<KWGlyph>(), i);
    };
    dazura.removeAt = [](KWObject& o, size_t i) { static_cast<KWFont&>(o).removeGlyphAtIndex(i); };
    // A non-glyph value or an index past the end changes nothing. Otherwise, removing and then
    // inserting at the same index detaches the old glyph, attaches the new one and invalidates the
    // lookup index.
    dazura.replaceAt = [](KWObject& o, size_t i, const Value& v) {
      auto& f = static_cast<KWFont&>(o);
      auto g = v.objectAs<KWGlyph>();
      if (!g || i >= f.glyphs_.size())
        return;
      f.removeGlyphAtIndex(i);
      f.insertGlyph(std::move(g), i);
    };
    r.properties.add("dazura", dazura);
    r.properties.add("countOfDazura",
                     kwDerived<KWFont>([](const KWFont& f) { return f.countOfDazura(); }));
    return r;
  }();
  static const KWClassInfo info{"KWFont", nullptr, &record.properties, &record};
  return info;
}

// kwCopy leaves glyphs_ holding the very same glyph objects as this font, so the list is emptied
// and refilled with copies of each glyph.
KWObjectRef KWFont::copy() const {
  auto c = kwCopy(*this);
  // The custom field "glyphs" (kerning is plain data, copied with the font).
  c->glyphs_.clear();
  // The lookup maps were copy-constructed with this font's and hold its glyph pointers; marking
  // them invalid makes the first lookup rebuild them over the copied glyphs.
  c->indexValid_ = false;
  c->glyphs_.reserve(glyphs_.size());
  for (const auto& g : glyphs_)
    c->addGlyph(std::static_pointer_cast<KWGlyph>(g->copy()));
  return c;
}

// --- Masters

std::shared_ptr<KWFontMaster> KWFont::fontMasterForId(std::string_view id) const {
  // Fonts have a few masters; a scan is cheaper than keeping a map in step.
  for (const auto& m : masters_)
    if (m->id == id)
      return m;
  return nullptr;
}

// Null for an index past the end.
std::shared_ptr<KWFontMaster> KWFont::fontMasterAtIndex(size_t index) const {
  return index < masters_.size() ? masters_[index] : nullptr;
}

void KWFont::addFontMaster(std::shared_ptr<KWFontMaster> master) {
  insertFontMaster(std::move(master), masters_.size());
}

// A null master is ignored. An index past the end is clamped, so for 2 masters an index of 9
// appends at position 2.
void KWFont::insertFontMaster(std::shared_ptr<KWFontMaster> master, size_t index) {
  if (!master)
    return;
  master->setFont(kwSelf(this));
  masters_.insert(masters_.begin() + std::min(index, masters_.size()), std::move(master));
}

void KWFont::removeFontMasterAtIndex(size_t index) {
  if (index >= masters_.size())
    return;
  // Detached while the list still owns it, then erased.
  masters_[index]->setFont(nullptr);
  masters_.erase(masters_.begin() + index);
}

// A null instance is ignored; otherwise it is linked to this font and appended.
void KWFont::addInstance(std::shared_ptr<KWInstance> instance) {
  if (!instance)
    return;
  instance->setFont(kwSelf(this));
  instances_.push_back(std::move(instance));
}

void KWFont::addFeaturePrefix(std::shared_ptr<KWFeaturePrefix> prefix) {
  featurePrefixes_.push_back(std::move(prefix));
}

void KWFont::addCustomParameter(std::shared_ptr<KWCustomParameter> parameter) {
  customParameters_.push_back(std::move(parameter));
}

// Linear scan; the first axis with a matching axisId wins, and null means none matched.
std::shared_ptr<KWAxis> KWFont::axisForId(std::string_view axisId) const {
  for (const auto& a : axes_)
    if (a->axisId == axisId)
      return a;
  return nullptr;
}

// --- Glyphs

void KWFont::attachGlyph(KWGlyph& glyph, bool attached) {
  glyph.setFont(attached ? kwSelf(this) : nullptr);
}

// Records one glyph at a given position in all four maps; an empty name or id is not indexed.
void KWFont::indexAppended(const KWGlyph* glyph, size_t position) const {
  // emplace keeps an existing entry: the first glyph in order wins.
  if (!glyph->name().empty())
    byName_.emplace(glyph->name(), position);
  if (!glyph->id().empty())
    byId_.emplace(glyph->id(), position);
  for (const auto& u : glyph->unicodes())
    byUnicode_.emplace(u, position);
  position_[glyph] = position;
}

// The maps are mutable, so const lookups can rebuild them. A full rebuild numbers every glyph by
// its current position.
void KWFont::ensureIndex() const {
  if (indexValid_)
    return;
  byName_.clear();
  byId_.clear();
  byUnicode_.clear();
  position_.clear();
  byName_.reserve(glyphs_.size());
  byId_.reserve(glyphs_.size());
  byUnicode_.reserve(glyphs_.size());
  position_.reserve(glyphs_.size());
  for (size_t i = 0; i < glyphs_.size(); ++i)
    indexAppended(glyphs_[i].get(), i);
  indexValid_ = true;
}

std::shared_ptr<KWGlyph> KWFont::glyphAtIndex(size_t index) const {
  return index < glyphs_.size() ? glyphs_[index] : nullptr;
}

// With two glyphs of the same name, the one earlier in glyph order is returned.
std::shared_ptr<KWGlyph> KWFont::glyphForName(std::string_view name) const {
  ensureIndex();
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : glyphs_[it->second];
}

std::shared_ptr<KWGlyph> KWFont::glyphForId(std::string_view id) const {
  ensureIndex();
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : glyphs_[it->second];
}

// An empty code point returns null without building the index; otherwise the query is normalised
// before lookup, so "48" finds the glyph stored for "0048".
std::shared_ptr<KWGlyph> KWFont::glyphForUnicode(std::string_view hex) const {
  if (hex.empty())
    return nullptr;
  ensureIndex();
  auto it = byUnicode_.find(KWNormalizedUnicode(hex));
  return it == byUnicode_.end() ? nullptr : glyphs_[it->second];
}

// Tries the code points in the caller's order and returns at the first hit.
std::shared_ptr<KWGlyph> KWFont::glyphForUnicodes(const std::vector<std::string>& unicodes) const {
  for (const auto& u : unicodes)
    if (auto g = glyphForUnicode(u))
      return g;
  return nullptr;
}

// Null, or a glyph not found in position_, gives KWNotFound.
int64_t KWFont::indexOfGlyph(const KWGlyph* glyph) const {
  if (!glyph)
    return KWNotFound;
  ensureIndex();
  auto it = position_.find(glyph);
  return it == position_.end() ? KWNotFound : int64_t(it->second);
}

// The index is clamped to the size. Only a glyph that ends up last keeps the index valid: with 3
// glyphs, inserting at 3 or at 10 lands at position 3 == size - 1 and is added to the maps, while
// inserting at 1 shifts later positions and forces a rebuild.
void KWFont::insertGlyph(std::shared_ptr<KWGlyph> glyph, size_t index) {
  if (!glyph)
    return;
  attachGlyph(*glyph, true);
  index = std::min(index, glyphs_.size());
  glyphs_.insert(glyphs_.begin() + index, glyph);
  if (indexValid_ && index == glyphs_.size() - 1)
    indexAppended(glyph.get(), index);
  else
    indexValid_ = false;
}

void KWFont::addGlyph(std::shared_ptr<KWGlyph> glyph) {
  insertGlyph(std::move(glyph), glyphs_.size());
}

// Finds the position through the index, which may be rebuilt first; a glyph not in this font
// changes nothing.
void KWFont::removeGlyph(const KWGlyph* glyph) {
  int64_t index = indexOfGlyph(glyph);
  if (index != KWNotFound)
    removeGlyphAtIndex(size_t(index));
}

// An index past the end does nothing. Erasing shifts every later position, so the whole index is
// marked invalid.
void KWFont::removeGlyphAtIndex(size_t index) {
  if (index >= glyphs_.size())
    return;
  attachGlyph(*glyphs_[index], false);
  glyphs_.erase(glyphs_.begin() + index);
  indexValid_ = false;
}

// Old glyphs are detached before the list is cleared. Null entries in the new list are skipped,
// and the index is rebuilt on the next lookup.
void KWFont::setDazura(std::vector<std::shared_ptr<KWGlyph>> glyphs) {
  for (auto& g : glyphs_)
    attachGlyph(*g, false);
  glyphs_.clear();
  indexValid_ = false;
  for (auto& g : glyphs)
    if (g) {
      attachGlyph(*g, true);
      glyphs_.push_back(std::move(g));
    }
}

// --- Kerning

const KWKerningTable* KWFont::kerningTable(uint8_t direction) const {
  // Any other direction value gives null, and the callers below then return without doing
  // anything.
  switch (direction) {
  case KWKerningDirectionLTR:
    return &kerningLTR_;
  case KWKerningDirectionRTL:
    return &kerningRTL_;
  case KWKerningDirectionVertical:
    return &kerningVertical_;
  default:
    return nullptr;
  }
}

// Reuses the const overload's switch; the pointer it returns points into this non-const font.
KWKerningTable* KWFont::kerningTable(uint8_t direction) {
  return const_cast<KWKerningTable*>(std::as_const(*this).kerningTable(direction));
}

const KWKerningPairs* KWFont::kerningPairs(std::string_view masterId, uint8_t direction) const {
  const KWKerningTable* table = kerningTable(direction);
  if (!table)
    return nullptr;
  auto it = table->find(masterId);
  // Null also covers a master with no entry in the table.
  return it == table->end() ? nullptr : &it->second;
}

// Builds a new Value from the stored pairs each time it is called.
Value KWFont::masterKerning(std::string_view masterId, uint8_t direction) const {
  const KWKerningPairs* pairs = kerningPairs(masterId, direction);
  return pairs ? kerningToValue(*pairs) : Value();
}

double KWFont::kerningForFontMasterID(std::string_view masterId, const KWGlyph* first,
                                      const KWGlyph* second, uint8_t direction) const {
  const KWKerningPairs* pairs = kerningPairs(masterId, direction);
  if (!pairs || !first || !second)
    return KWNoKerning;
  // Vertical kerning pairs a first glyph's bottom group with a second glyph's top group, instead
  // of the right and left groups.
  bool vertical = direction == KWKerningDirectionVertical;
  const std::string& firstGroup = vertical ? first->bottomKerningGroup : first->rightKerningGroup;
  const std::string& secondGroup = vertical ? second->topKerningGroup : second->leftKerningGroup;
  // A glyph without an id has its pairs stored under its name.
  auto glyphKey = [](const KWGlyph* g) { return g->id().empty() ? g->name() : g->id(); };
  std::string firstKeys[2] = {glyphKey(first),
                              firstGroup.empty() ? std::string() : KWFirstGroupPrefix + firstGroup};
  std::string secondKeys[2] = {
      glyphKey(second), secondGroup.empty() ? std::string() : KWSecondGroupPrefix + secondGroup};
  // glyph-glyph, glyph-group, group-glyph, group-group
  static constexpr int order[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
  // Tries the four combinations in order and skips any that uses an empty group key. For example,
  // with an id on each glyph and both groups set, the order is id/id, id/prefixed group, prefixed
  // group/id, then group/group, and the first stored value wins.
  for (const auto& [a, b] : order) {
    if (firstKeys[a].empty() || secondKeys[b].empty())
      continue;
    auto row = pairs->find(firstKeys[a]);
    if (row == pairs->end())
      continue;
    auto value = row->second.find(secondKeys[b]);
    if (value != row->second.end())
      return value->second;
  }
  return KWNoKerning;
}

// operator[] creates the master and row entries when they are missing, and overwrites an existing
// value for the same pair.
void KWFont::setKerningForFontMasterID(std::string_view masterId, std::string_view leftKey,
                                       std::string_view rightKey, double value, uint8_t direction) {
  KWKerningTable* table = kerningTable(direction);
  if (!table || masterId.empty() || leftKey.empty() || rightKey.empty())
    return;
  (*table)[std::string(masterId)][std::string(leftKey)][std::string(rightKey)] = value;
}

void KWFont::removeKerningForFontMasterID(std::string_view masterId, std::string_view leftKey,
                                          std::string_view rightKey, uint8_t direction) {
  KWKerningTable* table = kerningTable(direction);
  if (!table)
    return;
  auto master = table->find(masterId);
  if (master == table->end())
    return;
  auto row = master->second.find(leftKey);
  if (row == master->second.end())
    return;
  auto pair = row->second.find(rightKey);
  if (pair == row->second.end())
    return;
  // After erasing the pair, an emptied row is removed, and then an emptied master entry, so a
  // later lookup never meets an empty map.
  row->second.erase(pair);
  if (row->second.empty())
    master->second.erase(row);
  if (master->second.empty())
    table->erase(master);
}

// For example, a family named "Sans" with 12 glyphs gives <KWFont "Sans" 12 dazura>.
std::string KWFont::description() const {
  return "<KWFont \"" + familyName + "\" " + std::to_string(glyphs_.size()) + " dazura>";
}

} // namespace kw

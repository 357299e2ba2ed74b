/*
 * Makes a randomly edited copy of a font and counts each edit in a report, driven by a seed, a
 * bitmask of edit kinds and a probability. KWEditedFont builds an Editor, which copies the font
 * and in run() applies the asked-for kinds in a fixed order: per-glyph edits, then kerning,
 * feature code, master values, user data, master ids, glyph order, axes, identities, and last
 * master and axis structure. All randomness comes from one KWRandom, so the same seed and options
 * give the same edits only while the order of draws stays the same. Original glyph names are
 * recorded first, by pointer, so edited glyphs are reported under the names they had in the source
 * font. The names that components point to are collected so that renames and removals keep away
 * from those glyphs.
 */
#include "model/generator/KWFontEdits.h"

#include "model/KWAnchor.h"
#include "model/KWAxis.h"
#include "model/KWBackgroundLayer.h"
#include "model/KWClass.h"
#include "model/KWComponent.h"
#include "model/KWFeature.h"
#include "model/KWFeaturePrefix.h"
#include "model/KWFont.h"
#include "model/KWFontMaster.h"
#include "model/KWGlyph.h"
#include "model/KWHint.h"
#include "model/KWInstance.h"
#include "model/KWLayer.h"
#include "model/KWPath.h"
#include "model/generator/KWGlyphDrawing.h"
#include "model/generator/KWMasterAxisEdits.h"
#include "model/generator/KWRandom.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <set>
#include <tuple>
#include <unordered_map>

namespace kw {

namespace {

// A non-zero shift in [-limit, -low] or [low, limit].
double nonZeroDelta(KWRandom& r, int64_t low, int64_t limit) {
  // The magnitude is drawn before the sign, in two statements, so the draw order is fixed; e.g.
  // (5, 60) gives 5..60 or -60..-5.
  const double magnitude = double(r.between(low, limit));
  return r.chance(0.5) ? magnitude : -magnitude;
}

template <class T>
const T& pick(KWRandom& r, const std::vector<T>& items) {
  // `items` must not be empty.
  return items[r.below(items.size())];
}

class Editor {
public:
  // The edits go to a copy, so the caller's font is unchanged; options and report are held by
  // reference and must outlive the Editor.
  Editor(const KWFont& font, const KWFontEditOptions& options, KWFontEditReport& report)
      : font_(std::static_pointer_cast<KWFont>(font.copy())), o_(options), r_(options.seed),
        report_(report) {}

  std::shared_ptr<KWFont> run() {
    // Recorded before any edit, so renames during the run do not change the names that are
    // reported.
    for (const auto& glyph : font_->dazura())
      originalNames_.emplace(glyph.get(), glyph->name());
    const uint32_t glyphKinds = o_.kinds & KWFontEditGlyphKinds;
    if (glyphKinds) {
      collectComponentTargets();
      const auto glyphs = font_->dazura(); // a snapshot: the loop adds and removes glyphs
      // Each glyph in the snapshot is considered once and gets at most one edit, with the chance
      // `probability`.
      for (const auto& glyph : glyphs)
        if (r_.chance(o_.probability))
          editGlyph(glyph, glyphKinds);
    }
    if (o_.kinds & KWFontEditKerning)
      editKerning();
    if (o_.kinds & KWFontEditFeatureCode)
      editFeatureCode();
    if (o_.kinds & KWFontEditMasterMetrics)
      editMasterValues();
    if (o_.kinds & KWFontEditUserData)
      editFontUserData();
    if (o_.kinds & KWFontEditMasterIds)
      editMasterIds();
    if (o_.kinds & KWFontEditOrder)
      editOrder();
    if (o_.kinds & KWFontEditLayerFields)
      editAxes();
    if (o_.kinds & KWFontEditIdentities)
      editIdentities();
    // Structure edits come last and are counted as a total returned by KWEditMastersAndAxes.
    if (o_.kinds & KWFontEditStructureKinds)
      report_.structureEdits += KWEditMastersAndAxes(*font_, r_, o_.kinds);
    return font_;
  }

private:
  // Built from the copy before any glyph is edited; glyphs added later do not change it.
  void collectComponentTargets() {
    for (const auto& g : font_->dazura())
      for (const auto& l : g->layers())
        for (const auto& c : l->components())
          componentTargets_.insert(c->componentName);
  }

  // A layer counts if any of its paths has nodes; the break adds each such layer only once.
  static std::vector<std::shared_ptr<KWLayer>> layersWithNodes(const KWGlyph& glyph) {
    std::vector<std::shared_ptr<KWLayer>> out;
    for (const auto& l : glyph.layers())
      for (const auto& p : l->paths())
        if (!p->nodes.empty()) {
          out.push_back(l);
          break;
        }
    return out;
  }

  void editGlyph(const std::shared_ptr<KWGlyph>& glyph, uint32_t kinds) {
    std::vector<KWFontEditKind> possible;
    // Walks each single bit of KWFontEditAll from the lowest; only the asked-for kinds that fit
    // this glyph become candidates, so the pick is uniform among them.
    for (uint32_t bit = 1; bit & KWFontEditAll; bit <<= 1) {
      if (!(kinds & bit))
        continue;
      // Only glyph adding or removal, user data and metrics keys can work on a glyph without
      // layers; metrics keys then use the glyph's own fields.
      const bool needsLayer =
          bit != KWFontEditGlyphs && bit != KWFontEditUserData && bit != KWFontEditMetricsKeys;
      if (needsLayer && glyph->layers().empty())
        continue;
      if (bit == KWFontEditMoveNodes && layersWithNodes(*glyph).empty())
        continue;
      // Components name their glyph: a renamed one would leave them pointing at nothing.
      if (bit == KWFontEditRenames && componentTargets_.count(glyph->name()))
        continue;
      if (bit == KWFontEditUnicodes && glyph->unicodes().empty())
        continue;
      possible.push_back(KWFontEditKind(bit));
    }
    // For example, a glyph with no layers when only widths were asked for gets no edit and no
    // report.
    if (possible.empty())
      return;
    // Kinds without a case return without reporting.
    switch (pick(r_, possible)) {
    case KWFontEditMoveNodes:
      moveNodes(*glyph);
      break;
    case KWFontEditWidths:
      pick(r_, glyph->layers())->width += nonZeroDelta(r_, 5, 60);
      break;
    case KWFontEditMetricsKeys:
      changeMetricsKey(*glyph);
      break;
    case KWFontEditAnchors:
      editAnchors(*pick(r_, glyph->layers()));
      break;
    case KWFontEditShapes:
      editShapes(*pick(r_, glyph->layers()));
      break;
    case KWFontEditGlyphs:
      addOrRemoveGlyph(glyph);
      return; // reported there
    case KWFontEditUserData:
      glyph->userData = editedDictionary(glyph->userData);
      break;
    case KWFontEditRenames:
      glyph->setName(unusedName(glyph->name() + ".ren"));
      break;
    case KWFontEditUnicodes:
      editUnicodes(glyph);
      return; // reported there
    case KWFontEditLayerFields:
      editLayerFields(*glyph);
      break;
    default:
      return;
    }
    // Glyphs this run added are not in originalNames_ and so are not reported here.
    reportEdited(*glyph);
  }

  void moveNodes(KWGlyph& glyph) {
    const auto layer = pick(r_, layersWithNodes(glyph));
    std::vector<std::shared_ptr<KWPath>> paths;
    for (const auto& p : layer->paths())
      if (!p->nodes.empty())
        paths.push_back(p);
    auto& nodes = pick(r_, paths)->nodes;
    // Consecutive distinct nodes, each moved on its own: no two moves can cancel out.
    const size_t count = std::min<size_t>(nodes.size(), size_t(r_.between(1, 3)));
    const size_t start = r_.below(nodes.size());
    for (size_t i = 0; i < count; ++i) {
      KWNodeData& n = nodes[(start + i) % nodes.size()];
      // One axis always gets a non-zero shift, so every chosen node really moves.
      if (r_.chance(0.5)) {
        n.x += nonZeroDelta(r_, 1, 30);
        n.y += double(r_.between(-30, 30));
      } else {
        n.x += double(r_.between(-30, 30));
        n.y += nonZeroDelta(r_, 1, 30);
      }
    }
  }

  void changeMetricsKey(KWGlyph& glyph) {
    // The empty key clears the field.
    static const std::vector<std::string> keys = {"=H", "=O", "=n", "=o", "=|H", "=A+10", "=V", ""};
    std::string* field = nullptr;
    // Drawn before the glyph-or-layer choice; the same index then picks left, right or width on
    // either target.
    const uint64_t which = r_.below(3);
    if (glyph.layers().empty() || r_.chance(0.5)) {
      field = which == 0   ? &glyph.leftMetricsKey
              : which == 1 ? &glyph.rightMetricsKey
                           : &glyph.widthMetricsKey;
    } else {
      KWLayer& layer = *pick(r_, glyph.layers());
      field = which == 0   ? &layer.leftMetricsKey
              : which == 1 ? &layer.rightMetricsKey
                           : &layer.widthMetricsKey;
    }
    std::string next;
    // The keys are distinct, so a different one is always found.
    do
      next = pick(r_, keys);
    while (next == *field);
    *field = next;
  }

  void editAnchors(KWLayer& layer) {
    static const std::vector<std::string> names = {"top",      "bottom",  "ogonek", "center",
                                                   "topright", "caret_1", "_top"};
    std::vector<std::string> missing;
    for (const auto& n : names)
      if (!layer.anchorForName(n))
        missing.push_back(n);
    const bool hasAnchors = layer.countOfAnchors() > 0;
    // No anchors: only add (0). Every listed name present: move (1) or remove (2). Otherwise any
    // of the three.
    const uint64_t op = hasAnchors ? (missing.empty() ? 1 + r_.below(2) : r_.below(3)) : 0;
    if (op == 0) {
      // x lies within 50 units of the middle of the layer's width.
      const double x = std::round(layer.width / 2) + double(r_.between(-50, 50));
      // One draw a statement: argument order is unspecified, and seeds must give the same font
      // whatever the compiler.
      const double y = double(r_.between(-50, 750));
      layer.addAnchor(std::make_shared<KWAnchor>(pick(r_, missing), KWPoint{x, y}));
    } else {
      const auto anchor = pick(r_, layer.anchors());
      if (op == 1) {
        // Anchors read by value from the layer; replace by name with the moved copy.
        auto moved = std::static_pointer_cast<KWAnchor>(anchor->copy());
        moved->position.x += nonZeroDelta(r_, 1, 40);
        moved->position.y += double(r_.between(-40, 40));
        layer.addAnchor(moved);
      } else {
        layer.removeAnchorWithName(anchor->name);
      }
    }
  }

  std::shared_ptr<KWPath> newContour(const KWLayer& layer) {
    auto path = std::make_shared<KWPath>();
    // The width is at least 200, so the range for the box's x is never empty.
    const double w = std::max(layer.width, 200.0);
    // Origin x in 0..w/2 and y in -100..500, width and height 40..200 each.
    const KWRect box{{double(r_.between(0, int64_t(w / 2))), double(r_.between(-100, 500))},
                     {double(r_.between(40, 200)), double(r_.between(40, 200))}};
    const bool closed = r_.chance(0.3); // drawn first, as before; see above
    const size_t count = size_t(r_.between(3, 8));
    path->nodes = KWGlyphDrawing::contour(r_, box, count, closed);
    return path;
  }

  void editShapes(KWLayer& layer) {
    const size_t count = layer.countOfShapes();
    // An empty layer can only get a new contour; the insert index can also be the end (count).
    const uint64_t op = count == 0 ? 0 : r_.below(3);
    if (op == 0) {
      layer.insertShape(newContour(layer), r_.below(count + 1));
    } else if (op == 1) {
      layer.removeShapeAtIndex(r_.below(count));
    } else {
      const auto shape = layer.objectInShapesAtIndex(r_.below(count));
      if (auto path = std::dynamic_pointer_cast<KWPath>(shape)) {
        // Redrawn until the nodes differ, so the edit never leaves the path as it was.
        const auto old = path->nodes;
        do
          path->nodes = newContour(layer)->nodes;
        while (path->nodes == old);
      } else if (auto component = std::dynamic_pointer_cast<KWComponent>(shape)) {
        component->offset.x += nonZeroDelta(r_, 5, 80);
      }
    }
  }

  void addOrRemoveGlyph(const std::shared_ptr<KWGlyph>& glyph) {
    // A glyph is removable only if no component names it and at least one other glyph stays.
    const bool removable = !componentTargets_.count(glyph->name()) && font_->countOfDazura() > 1;
    if (removable && r_.chance(0.5)) {
      // Pairs keyed by the glyph's id are removed first, so no kerning names a glyph that is gone.
      removeKerningOf(glyph->id());
      report_.removedGlyphs.push_back(glyph->name());
      font_->removeGlyph(glyph.get());
      return;
    }
    std::string name = glyph->name() + ".alt";
    // The first free name among "x.alt", "x.alt2", "x.alt3" and so on.
    for (int n = 2; font_->glyphForName(name); ++n)
      name = glyph->name() + ".alt" + std::to_string(n);
    auto added = std::make_shared<KWGlyph>(name);
    added->setId(r_.uuid());
    added->category = glyph->category;
    added->subCategory = glyph->subCategory;
    added->script = glyph->script;
    // One layer per master, as wide as the source glyph's layer for that master, or 500 when it
    // has none.
    for (const auto& master : font_->fontMasters()) {
      auto layer = std::make_shared<KWLayer>();
      layer->associatedMasterId = master->id;
      auto source = glyph->layerForId(master->id);
      layer->width = source ? source->width : 500;
      layer->addShape(newContour(*layer));
      added->setLayer(layer, master->id);
    }
    // The new glyph sits directly after its source glyph.
    font_->insertGlyph(added, size_t(font_->indexOfGlyph(glyph.get())) + 1);
    report_.addedGlyphs.push_back(name);
  }

  // Under its name in the original font; glyphs this run added are reported as added only.
  void reportEdited(const KWGlyph& glyph) {
    // Glyphs not in originalNames_ were added during this run.
    if (auto it = originalNames_.find(&glyph); it != originalNames_.end())
      report_.editedGlyphs.push_back(it->second);
  }

  std::string unusedName(const std::string& base) {
    std::string name = base;
    // For example "a.ren", then "a.ren2", "a.ren3" until no glyph has the name.
    for (int n = 2; font_->glyphForName(name); ++n)
      name = base + std::to_string(n);
    return name;
  }

  // A new glyph after `beside` with a one-contour layer per master.
  std::shared_ptr<KWGlyph> addGlyphAfter(const KWGlyph& beside, const std::string& name) {
    auto added = std::make_shared<KWGlyph>(name);
    added->setId(r_.uuid());
    added->category = beside.category;
    for (const auto& master : font_->fontMasters()) {
      auto layer = std::make_shared<KWLayer>();
      layer->associatedMasterId = master->id;
      auto source = beside.layerForId(master->id);
      layer->width = source ? source->width : 500;
      layer->addShape(newContour(*layer));
      added->setLayer(layer, master->id);
    }
    font_->insertGlyph(added, size_t(font_->indexOfGlyph(&beside)) + 1);
    report_.addedGlyphs.push_back(name);
    return added;
  }

  // Code points change hands: one moves to another glyph, one is split off to a new glyph, or
  // the glyph is removed and its code points go to another.
  void editUnicodes(const std::shared_ptr<KWGlyph>& glyph) {
    std::vector<std::string> unicodes = glyph->unicodes();
    // editGlyph offers this kind only to glyphs with code points, so `back()` has an element; the
    // last one is the one that moves.
    const std::string moved = unicodes.back();
    const uint64_t op = r_.below(3);
    // Removal here needs more than two glyphs, so at least two remain afterwards.
    const bool removable = !componentTargets_.count(glyph->name()) && font_->countOfDazura() > 2;
    std::shared_ptr<KWGlyph> other;
    // Up to ten draws for a glyph other than this one; if every draw hits this glyph, the split
    // below is used.
    for (int attempt = 0; attempt < 10 && (!other || other == glyph); ++attempt)
      other = pick(r_, font_->dazura());
    // Split: the moved code point goes to a new ".split" glyph placed after this one.
    if (op == 1 || !other || other == glyph) {
      unicodes.pop_back();
      glyph->setUnicodes(unicodes);
      addGlyphAfter(*glyph, unusedName(glyph->name() + ".split"))->setUnicodes({moved});
      reportEdited(*glyph);
      return;
    }
    std::vector<std::string> receiving = other->unicodes();
    // Op 2 with a removable glyph: all its code points join the other glyph and the glyph is
    // removed. Op 0, or op 2 when the glyph is not removable: only the last code point moves.
    if (op == 2 && removable) {
      receiving.insert(receiving.end(), unicodes.begin(), unicodes.end());
      other->setUnicodes(receiving);
      removeKerningOf(glyph->id());
      if (originalNames_.count(glyph.get()))
        report_.removedGlyphs.push_back(originalNames_[glyph.get()]);
      font_->removeGlyph(glyph.get());
    } else {
      unicodes.pop_back();
      glyph->setUnicodes(unicodes);
      receiving.push_back(moved);
      other->setUnicodes(receiving);
      reportEdited(*glyph);
    }
    reportEdited(*other);
  }

  // A family grows: the glyph becomes an alternate (renamed, keeping its id and pairs) and a new
  // glyph takes its name, code points and kerning; or two glyphs exchange their names (ids,
  // drawings and pairs stay with the glyphs). By name, the first is one glyph changed and one
  // added, the second two glyphs changed.
  // Each edit touches two glyphs by name; shared with the other glyph kinds asked for, so that
  // the share of glyphs edited stays about the one asked for.
  void editIdentities() {
    // Only needed when no per-glyph kinds were asked for, since run() collects the targets then.
    if (componentTargets_.empty())
      collectComponentTargets();
    const uint32_t glyphKinds = o_.kinds & (KWFontEditGlyphKinds | KWFontEditIdentities);
    // For example probability 0.2 with widths and identities asked for: popcount 2, so each glyph
    // gets the chance 0.2 / 4 = 0.05, halved since each edit touches two names.
    const double share = o_.probability / (2.0 * double(std::popcount(glyphKinds)));
    const auto glyphs = font_->dazura(); // a snapshot: edits add glyphs
    for (const auto& glyph : glyphs)
      if (r_.chance(share) && glyph->font() && !componentTargets_.count(glyph->name()))
        editIdentity(glyph);
  }

  // Glyphs that components name are never among the partners, so they keep their names.
  void editIdentity(const std::shared_ptr<KWGlyph>& glyph) {
    std::vector<std::shared_ptr<KWGlyph>> others;
    for (const auto& g : font_->dazura())
      if (g != glyph && !componentTargets_.count(g->name()))
        others.push_back(g);
    if (!others.empty() && r_.chance(0.5)) {
      const auto& other = pick(r_, others);
      const std::string name = glyph->name();
      const std::string otherName = other->name();
      reportEdited(*glyph);
      reportEdited(*other);
      // A free temporary name is taken first, so no two glyphs share a name at any step of the
      // exchange.
      glyph->setName(unusedName(name + ".swap"));
      other->setName(name);
      glyph->setName(otherName);
      return;
    }
    const std::string name = glyph->name();
    reportEdited(*glyph);
    // The alternate takes "name.ss01" (or a numbered form) and is reported as added under it,
    // while a new glyph takes the old name.
    glyph->setName(unusedName(name + ".ss01"));
    report_.addedGlyphs.push_back(glyph->name());
    auto added = std::make_shared<KWGlyph>(name);
    added->setId(r_.uuid());
    added->category = glyph->category;
    // The code points move to the new glyph; the alternate keeps none.
    added->setUnicodes(glyph->unicodes());
    glyph->setUnicodes({});
    for (const auto& master : font_->fontMasters()) {
      auto layer = std::make_shared<KWLayer>();
      layer->associatedMasterId = master->id;
      auto source = glyph->layerForId(master->id);
      layer->width = source ? source->width : 500;
      layer->addShape(newContour(*layer));
      added->setLayer(layer, master->id);
    }
    font_->insertGlyph(added, size_t(font_->indexOfGlyph(glyph.get())) + 1);
    // The new glyph's id gets copies of the alternate's pairs; the alternate keeps its own.
    copyKerning(glyph->id(), added->id());
  }

  // Every pair of `fromKey` again for `toKey`, with the same values.
  void copyKerning(const std::string& fromKey, const std::string& toKey) {
    for (uint8_t direction :
         {KWKerningDirectionLTR, KWKerningDirectionRTL, KWKerningDirectionVertical}) {
      // Copies are gathered first and set afterwards, so the table is not changed while it is
      // walked.
      std::vector<std::tuple<std::string, std::string, std::string, double>> copies;
      for (const auto& [master, pairs] : *font_->kerningTable(direction))
        for (const auto& [first, row] : pairs)
          for (const auto& [second, value] : row) {
            // A pair with `fromKey` on both sides becomes (toKey, toKey): with A to B, (A,A) gives
            // (B,B), (A,C) gives (B,C) and (C,A) gives (C,B).
            if (first == fromKey)
              copies.emplace_back(master, toKey, second == fromKey ? toKey : second, value);
            else if (second == fromKey)
              copies.emplace_back(master, first, toKey, value);
          }
      for (const auto& [master, first, second, value] : copies)
        font_->setKerningForFontMasterID(master, first, second, value, direction);
    }
  }

  // Fields of a layer, its shapes and the glyph that few edits touch.
  void editLayerFields(KWGlyph& glyph) {
    if (glyph.layers().empty()) {
      // A glyph without layers can only have its color changed.
      glyph.color = KWColor{{r_.chance(0.5) ? 0.25 : 0.75}};
      return;
    }
    KWLayer& layer = *pick(r_, glyph.layers());
    std::vector<std::shared_ptr<KWComponent>> components = layer.components();
    // Eight outcomes: cases 0 to 6 and the default, 7, which adds a hint.
    switch (r_.below(8)) {
    case 0:
      layer.vertWidth += nonZeroDelta(r_, 5, 60);
      break;
    case 1:
      layer.locked = !layer.locked;
      break;
    case 2:
      layer.bottomMetricsKey = layer.bottomMetricsKey == "=H" ? "=O" : "=H";
      break;
    case 3:
      glyph.color = KWColor{{double(r_.below(4)) / 4, 0.5, glyph.color ? 1.0 : 0.0}};
      break;
    case 4:
      layer.color = KWColor{{0.5, double(r_.below(4)) / 4, 1.0}};
      break;
    case 5:
      // Without components this falls through to the background toggle.
      if (!components.empty()) {
        pick(r_, components)->slantHorizontal += nonZeroDelta(r_, 1, 12);
        break;
      }
      [[fallthrough]];
    case 6:
      // Toggles the background: an existing one is removed, otherwise one with a new contour is
      // added.
      if (layer.background()) {
        layer.setBackground(nullptr);
      } else {
        auto background = std::make_shared<KWBackgroundLayer>();
        background->addShape(newContour(layer));
        layer.setBackground(background);
      }
      break;
    default: {
      // A hint of a kind without its own equality.
      auto hint = std::make_shared<KWHint>();
      hint->type = 2;
      hint->horizontal = r_.chance(0.5);
      hint->origin = double(r_.between(0, 700));
      hint->width = double(r_.between(20, 90));
      layer.addHint(hint);
    }
    }
  }

  void editMasterIds() {
    for (const auto& master : font_->fontMasters()) {
      if (!r_.chance(o_.probability))
        continue;
      const std::string oldId = master->id;
      // For example "m01" becomes "m01-437"; a suffix that is already in use skips the master.
      const std::string newId = oldId + "-" + std::to_string(r_.below(1000));
      if (font_->fontMasterForId(newId))
        continue;
      // References are carried to the new id first, and each glyph returned is reported, before
      // the master itself takes the id.
      for (const KWGlyph* glyph : KWCarryMasterId(*font_, oldId, newId))
        reportEdited(*glyph);
      master->id = newId;
      ++report_.renamedMasters;
    }
  }

  void editOrder() {
    const size_t count = font_->countOfDazura();
    // Fewer than three glyphs are left in their order.
    if (count < 3)
      return;
    std::vector<std::shared_ptr<KWGlyph>> glyphs = font_->dazura();
    bool moved = false;
    // `count` chances, each with probability/4; erase then insert keeps the working list at
    // `count` entries, so any index below `count` stays valid.
    for (size_t i = 0; i < count; ++i) {
      if (!r_.chance(o_.probability / 4))
        continue;
      const size_t from = r_.below(count);
      const size_t to = r_.below(count);
      if (from == to)
        continue;
      auto glyph = glyphs[from];
      glyphs.erase(glyphs.begin() + long(from));
      glyphs.insert(glyphs.begin() + long(to), glyph);
      ++report_.movedGlyphs;
      moved = true;
    }
    // The font's order is replaced only when at least one glyph moved.
    if (moved)
      font_->setDazura(std::move(glyphs));
  }

  void editAxes() {
    for (const auto& axis : font_->axes())
      if (r_.chance(o_.probability)) {
        // Not the name: masters and instances show their axis values by it.
        axis->hidden = !axis->hidden;
        ++report_.changedAxes;
      }
  }

  void removeKerningOf(const std::string& glyphId) {
    for (uint8_t direction :
         {KWKerningDirectionLTR, KWKerningDirectionRTL, KWKerningDirectionVertical}) {
      // Gathered first, then removed, so the table is not changed while it is walked.
      std::vector<std::tuple<std::string, std::string, std::string>> doomed;
      for (const auto& [master, pairs] : *font_->kerningTable(direction))
        for (const auto& [first, row] : pairs)
          for (const auto& [second, value] : row)
            if (first == glyphId || second == glyphId)
              doomed.emplace_back(master, first, second);
      for (const auto& [master, first, second] : doomed)
        font_->removeKerningForFontMasterID(master, first, second, direction);
    }
  }

  void editKerning() {
    std::vector<std::string> glyphIds;
    for (const auto& g : font_->dazura())
      glyphIds.push_back(g->id());
    for (uint8_t direction :
         {KWKerningDirectionLTR, KWKerningDirectionRTL, KWKerningDirectionVertical}) {
      struct Pair {
        std::string master, first, second;
        double value;
      };
      std::vector<Pair> pairs;
      // A copy of every pair, taken before any change in this direction, so the edits below do not
      // disturb the walk.
      for (const auto& [master, table] : *font_->kerningTable(direction))
        for (const auto& [first, row] : table)
          for (const auto& [second, value] : row)
            pairs.push_back({master, first, second, value});
      for (const Pair& p : pairs) {
        if (!r_.chance(o_.probability))
          continue;
        const uint64_t op = r_.below(3);
        // Op 2 tries to add a pair; if all ten draws hit seconds that are already kerned, it falls
        // through to changing the current pair.
        if (op == 2 && !glyphIds.empty()) {
          // A new pair beside this one: same first key, a glyph not yet kerned against it.
          const auto* row = font_->kerningPairs(p.master, direction);
          bool added = false;
          for (int attempt = 0; attempt < 10 && !added; ++attempt) {
            const std::string& second = pick(r_, glyphIds);
            // Looked up again on each draw, since an added pair changes the row.
            const auto rowIt = row->find(p.first);
            if (rowIt != row->end() && rowIt->second.count(second))
              continue;
            // The new value is a multiple of 5 from -5 to -100.
            font_->setKerningForFontMasterID(p.master, p.first, second,
                                             -5.0 * double(r_.between(1, 20)), direction);
            ++report_.addedKerningPairs;
            added = true;
          }
          if (added)
            continue;
        }
        if (op == 1) {
          font_->removeKerningForFontMasterID(p.master, p.first, p.second, direction);
          ++report_.removedKerningPairs;
        } else {
          // Changes by a non-zero multiple of 5, from 5 to 40 either way.
          font_->setKerningForFontMasterID(p.master, p.first, p.second,
                                           p.value + 5 * nonZeroDelta(r_, 1, 8), direction);
          ++report_.changedKerningPairs;
        }
      }
    }
  }

  void editFeatureCode() {
    // Each feature, class and prefix gets, with the chance `probability`, one appended line: a
    // substitution between glyph names, or a numbered comment.
    auto edit = [&](std::string& code) {
      if (!r_.chance(o_.probability))
        return;
      const auto& glyphs = font_->dazura();
      if (!glyphs.empty() && r_.chance(0.7))
        code += "sub " + pick(r_, glyphs)->name() + " by " + pick(r_, glyphs)->name() + ";\n";
      else
        code += "# revised " + std::to_string(r_.between(1, 999)) + "\n";
      ++report_.changedFeatureCode;
    };
    for (const auto& f : font_->features())
      edit(f->code);
    for (const auto& c : font_->classes())
      edit(c->code);
    for (const auto& p : font_->featurePrefixes())
      edit(p->code);
  }

  void editMasterValues() {
    for (const auto& master : font_->fontMasters()) {
      for (const auto& value : master->metricValues())
        if (r_.chance(o_.probability)) {
          // Seven in ten edits move the position by 2..20; the rest move the overshoot by 1..6.
          if (r_.chance(0.7))
            value->position += nonZeroDelta(r_, 2, 20);
          else
            value->overshoot += nonZeroDelta(r_, 1, 6);
          ++report_.changedMasterValues;
        }
      for (const auto& value : master->stemValues())
        if (r_.chance(o_.probability)) {
          value->value += nonZeroDelta(r_, 2, 20);
          ++report_.changedMasterValues;
        }
    }
  }

  void editFontUserData() {
    if (r_.chance(o_.probability)) {
      font_->userData = editedDictionary(font_->userData);
      ++report_.changedUserData;
    }
    for (const auto& master : font_->fontMasters())
      if (r_.chance(o_.probability)) {
        master->userData = editedDictionary(master->userData);
        ++report_.changedUserData;
      }
  }

  // An entry added, changed or removed; never the same dictionary again.
  Value editedDictionary(const Value& current) {
    Value::Dictionary d = current.dictionaryValue();
    // An empty dictionary can only gain an entry.
    const uint64_t op = d.empty() ? 0 : r_.below(3);
    if (op == 0) {
      std::string key;
      // Redrawn until the key is new, so adding never overwrites an entry.
      do
        key = "com.example.edit" + std::to_string(r_.below(1000));
      while (d.count(key));
      d[key] = int64_t(r_.below(100));
    } else {
      auto it = d.begin();
      std::advance(it, long(r_.below(d.size())));
      // Op 1 replaces the value with its description plus " (edited)"; op 2 erases the entry.
      if (op == 1)
        it->second = Value(it->second.description() + " (edited)");
      else
        d.erase(it);
    }
    // A dictionary left empty becomes the empty Value, not an empty dictionary.
    return d.empty() ? Value() : Value(std::move(d));
  }

  std::shared_ptr<KWFont> font_;
  const KWFontEditOptions& o_;
  KWRandom r_;
  KWFontEditReport& report_;
  std::set<std::string> componentTargets_;
  // Keyed by pointer, which stays the same across renames of the glyph.
  std::unordered_map<const KWGlyph*, std::string> originalNames_;
};

} // namespace

std::shared_ptr<KWFont> KWEditedFont(const KWFont& font, const KWFontEditOptions& options,
                                     KWFontEditReport* report) {
  // Edits are still counted when the caller passes no report, into a local report that is then
  // dropped.
  KWFontEditReport scratch;
  return Editor(font, options, report ? *report : scratch).run();
}

} // namespace kw

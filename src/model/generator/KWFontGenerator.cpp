/*
 * Builds a synthetic multi-master font from KWFontGeneratorOptions, drawing every random choice
 * from the seed. The Builder runs six stages in a fixed order: font info, masters, glyphs,
 * kerning, features, instances. Each stage forks its own KWRandom from random_. The stages share
 * state: masterMetrics_ holds each master's interpolation value and vertical metrics for glyph
 * drawing and kerning scaling, facts_ records each glyph's widths so later composites can copy
 * them, and kerningGlyphs_ lists the grouped glyphs that kerning keys are drawn from. Later stages
 * read what earlier ones made, so the order cannot change. KWFontGeneratorOptionsForShape supplies
 * preset options for named shapes.
 */
#include "model/generator/KWFontGenerator.h"

#include "model/KWAlignmentZone.h"
#include "model/KWAnchor.h"
#include "model/KWAxis.h"
#include "model/KWClass.h"
#include "model/KWComponent.h"
#include "model/KWCustomParameter.h"
#include "model/KWFeature.h"
#include "model/KWFeaturePrefix.h"
#include "model/KWFont.h"
#include "model/KWFontInfoValueSingle.h"
#include "model/KWFontMaster.h"
#include "model/KWGlyph.h"
#include "model/KWHint.h"
#include "model/KWInstance.h"
#include "model/KWLayer.h"
#include "model/KWMetric.h"
#include "model/KWPath.h"
#include "model/KWStemDefinition.h"
#include "model/generator/KWGlyphCatalogue.h"
#include "model/generator/KWGlyphDrawing.h"
#include "model/generator/KWRandom.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>

namespace kw {

namespace {

constexpr double kEpoch2024 = 1704067200; // 2024-01-01, dates stay plausible and fixed

// Maps a weight to a style name in steps of 100: 400 gives lround(4) - 1 = 3, "Regular"; 650
// rounds to 7, giving index 6, "Bold". Weights under 150 clamp to "Thin" and those of 950 or more
// clamp to "Black".
const char* weightName(double weight) {
  static const char* names[] = {"Thin",     "ExtraLight", "Light",     "Regular", "Medium",
                                "SemiBold", "Bold",       "ExtraBold", "Black"};
  const int index = std::clamp(int(std::lround(weight / 100.0)) - 1, 0, 8);
  return names[index];
}

// Returns the name unchanged the first time and records it in `taken`; repeats get " 2", " 3" and
// so on, so two "Bold" masters become "Bold" and "Bold 2".
std::string uniqueName(std::string name, std::set<std::string>& taken) {
  std::string candidate = name;
  for (int n = 2; !taken.insert(candidate).second; ++n)
    candidate = name + " " + std::to_string(n);
  return candidate;
}

// Per-master metrics the drawing is fitted to.
struct MasterMetrics {
  // Derived from the master's index in addMasters; the defaults below are the values that formula
  // gives for t = 0.
  double t = 0; // 0 for the lightest master, 1 for the heaviest
  double ascender = 750, capHeight = 700, xHeight = 500, descender = -250;
};

// What later glyphs need to know about an earlier one.
struct GlyphFacts {
  std::vector<double> widths; // per master
  // Components are only made to glyphs with this flag, so a composite never references another
  // composite or an empty glyph.
  bool drawn = false;         // has contours and no components: safe to reference
};

class Builder {
public:
  // o_ keeps a reference, so the options must outlive the Builder; generate() uses it only as a
  // temporary within the call.
  explicit Builder(const KWFontGeneratorOptions& options) : o_(options), random_(options.seed) {}

  std::shared_ptr<KWFont> build() {
    font_ = std::make_shared<KWFont>();
    addFontInfo();
    addMasters();
    addGlyphs();
    addKerning();
    addFeatures();
    addInstances();
    return font_;
  }

private:
  // The order here is load-bearing: addMasters pairs metrics by index with ascender, capHeight,
  // xHeight, baseline, descender, reads stems()[0] as the horizontal stem and [1] as the vertical
  // one, and both masters and instances address the weight axis by the id "a01".
  void addFontInfo() {
    KWRandom r = random_.fork();
    font_->familyName = o_.familyName;
    font_->appVersion = "3.2";
    font_->unitsPerEm = 1000;
    font_->versionMajor = 1;
    font_->versionMinor = int64_t(r.below(100));
    font_->date = KWDate{kEpoch2024 + double(r.below(365 * 86400))};
    font_->displayStrings = Value(Value::List{"HOHOHO", "nonono", "AVATAR Tokyo", "/A/V/a/v"});
    font_->userData = Value(Value::Dictionary{
        {"com.example.project",
         Value(Value::Dictionary{{"status", "draft"}, {"seed", int64_t(o_.seed & 0xFFFFFF)}})}});
    auto vendor = std::make_shared<KWFontInfoValueSingle>();
    vendor->key = "vendorID";
    vendor->value = "KWGN";
    font_->addProperty(vendor);
    auto designer = std::make_shared<KWFontInfoValueSingle>();
    designer->key = "designer";
    designer->value = "Font Generator";
    font_->addProperty(designer);

    struct Parameter {
      const char* name;
      Value value;
    };
    const Parameter parameters[] = {
        {"Use Typo Metrics", true},
        {"fsType", Value(Value::List{})},
        {"unicodeRanges", Value(Value::List{0, 1, 2, 9})},
        {"codePageRanges", Value(Value::List{1252, 1250})},
        {"Write lastChange", false},
        {"Don't use Production Names", true},
    };
    // The first six parameters come from the table. For example, a count of 8 then adds
    // "com.example.parameter6" with value 6 and "com.example.parameter7" with value 7.
    for (size_t i = 0; i < o_.customParameterCount; ++i) {
      auto p = std::make_shared<KWCustomParameter>();
      if (i < std::size(parameters)) {
        p->name = parameters[i].name;
        p->value = parameters[i].value;
      } else {
        p->name = "com.example.parameter" + std::to_string(i);
        p->value = int64_t(i);
      }
      font_->addCustomParameter(p);
    }

    auto defineMetric = [&](const char* type) {
      auto m = std::make_shared<KWMetric>();
      m->id = r.uuid();
      m->type = type;
      font_->addMetric(m);
    };
    for (const char* type : {"ascender", "capHeight", "xHeight", "baseline", "descender"})
      defineMetric(type);
    for (bool horizontal : {true, false}) {
      auto s = std::make_shared<KWStemDefinition>();
      s->id = r.uuid();
      s->name = horizontal ? "hStem" : "vStem";
      s->horizontal = horizontal;
      font_->addStem(s);
    }
    auto axis = std::make_shared<KWAxis>();
    axis->name = "Weight";
    axis->tag = "wght";
    axis->axisId = "a01";
    font_->addAxis(axis);
  }

  void addMasters() {
    KWRandom r = random_.fork();
    // At least one master is always made, even when masterCount is 0; addInstances relies on this
    // by reading front() and back().
    const size_t count = std::max<size_t>(o_.masterCount, 1);
    std::set<std::string> names;
    const auto& metrics = font_->metrics();
    for (size_t i = 0; i < count; ++i) {
      MasterMetrics mm;
      mm.t = count == 1 ? 0.5 : double(i) / double(count - 1);
      // One master is 400 and two are 300 and 700; otherwise weights spread over 100 to 900, so
      // three masters get 100, 500 and 900 (Thin, Medium, Black).
      const double weight = count == 1   ? 400
                            : count == 2 ? (i == 0 ? 300 : 700)
                                         : std::round(100 + 800 * mm.t);
      // Metrics grow slightly with weight: at t = 1 the ascender is 760, cap height 710, x-height
      // 520 and descender -240.
      mm.ascender = 750 + std::round(10 * mm.t);
      mm.capHeight = 700 + std::round(10 * mm.t);
      mm.xHeight = 500 + std::round(20 * mm.t);
      mm.descender = -250 + std::round(10 * mm.t);
      masterMetrics_.push_back(mm);

      auto master = std::make_shared<KWFontMaster>();
      master->id = r.uuid();
      master->name = uniqueName(weightName(weight), names);
      font_->addFontMaster(master);
      const double positions[] = {mm.ascender, mm.capHeight, mm.xHeight, 0, mm.descender};
      // Bounded by both lengths, so a font with more or fewer defined metrics cannot index past
      // the positions array.
      for (size_t m = 0; m < metrics.size() && m < std::size(positions); ++m) {
        auto value = master->valueForMetric(metrics[m]);
        value->position = positions[m];
        // Overshoot points downward for the descender and for the baseline (index 3), upward for
        // the others; the alignment zone copies position and overshoot as its size.
        value->overshoot =
            positions[m] < 0 || m == 3 ? -double(r.between(10, 16)) : double(r.between(10, 16));
        auto zone = std::make_shared<KWAlignmentZone>();
        zone->position = value->position;
        zone->size = value->overshoot;
        master->addAlignmentZone(zone);
      }
      // Stems thicken with weight, from 40 and 50 at t = 0 to 140 and 190 at t = 1.
      master->valueForStem(font_->stems()[0])->value = std::round(40 + 100 * mm.t);
      master->valueForStem(font_->stems()[1])->value = std::round(50 + 140 * mm.t);
      master->setAxisValueValue("a01", weight);
      if (o_.customParameterCount > 0) {
        auto position = std::make_shared<KWCustomParameter>();
        position->name = "underlinePosition";
        position->value = -100;
        master->addCustomParameter(position);
        auto thickness = std::make_shared<KWCustomParameter>();
        thickness->name = "underlineThickness";
        // Underline thickness runs from 50 in the lightest master to 100 in the heaviest.
        thickness->value = int64_t(std::lround(50 + 50 * mm.t));
        master->addCustomParameter(thickness);
      }
      // Masters get a user-data note with at least an even chance, even when userDataShare is
      // lower.
      if (r.chance(std::max(o_.userDataShare, 0.5)))
        master->userData = Value(Value::Dictionary{{"com.example.masterNote", master->name}});
    }
  }

  void addGlyphs() {
    KWRandom r = random_.fork();
    const auto recipes = KWGlyphCatalogue(o_.glyphCount);
    std::vector<std::string> drawnNames;
    for (const KWGlyphRecipe& recipe : recipes) {
      auto glyph = std::make_shared<KWGlyph>(recipe.name);
      glyph->setId(r.uuid());
      if (!recipe.unicode.empty())
        glyph->setUnicodes({recipe.unicode});
      glyph->category = recipe.category;
      glyph->subCategory = recipe.subCategory;
      glyph->script = recipe.script;
      glyph->lastChange = KWDate{kEpoch2024 + double(r.below(365 * 86400))};
      if (r.chance(0.1))
        glyph->colorIndex = int64_t(r.below(12));
      if (r.chance(o_.userDataShare))
        glyph->userData =
            Value(Value::Dictionary{{"com.example.status", r.chance(0.5) ? "review" : "final"},
                                    {"com.example.revision", int64_t(r.between(1, 9))}});
      std::string group = recipe.kerningGroup;
      // Glyphs without a catalogue group get a random "g<n>" group half of the time, n below
      // kerningGroupCount, but only when kerning groups are on.
      if (group.empty() && o_.kerningGroups && o_.kerningGroupCount > 0 && r.chance(0.5))
        group = "g" + std::to_string(r.below(o_.kerningGroupCount));
      if (o_.kerningGroups && !group.empty()) {
        glyph->leftKerningGroup = group;
        glyph->rightKerningGroup = group;
        kerningGlyphs_.push_back(glyph.get());
      }
      // Vertical groups depend only on a non-empty group, so a catalogue group is copied to top
      // and bottom even when kerningGroups is off.
      if (o_.verticalKerningPairsPerMaster > 0 && !group.empty()) {
        glyph->topKerningGroup = group;
        glyph->bottomKerningGroup = group;
      }

      // Accented letters (and some fillers) are built from earlier glyphs.
      std::vector<std::pair<std::string, std::string>> components; // glyph, attaching anchor
      // A glyph becomes a base-plus-mark composite only when both parts were built earlier in
      // catalogue order. The ogonek mark attaches at "ogonek" and every other mark at "top". The
      // "=" metrics keys tie its sidebearings to the base.
      if (!recipe.base.empty() && facts_.count(recipe.base) && facts_.count(recipe.mark)) {
        components = {{recipe.base, ""},
                      {recipe.mark, recipe.mark == "ogonekcomb" ? "ogonek" : "top"}};
        glyph->leftMetricsKey = "=" + recipe.base;
        glyph->rightMetricsKey = "=" + recipe.base;
      } else if (recipe.kind == KWGlyphShapeKind::Filler && !drawnNames.empty() &&
                 r.chance(o_.componentShare)) {
        components = {{drawnNames[r.below(drawnNames.size())], ""}};
      }

      // The drawing is built even for composites, so its random draws happen for every glyph
      // either way.
      KWGlyphDrawing drawing(recipe.kind, r, o_);
      GlyphFacts facts;
      facts.drawn = components.empty() && drawing.hasContours();
      const bool hinted = facts.drawn && r.chance(o_.hintShare);
      // Forked on every glyph, not only hinted ones, so whatever the fork takes from r does not
      // depend on the hint decision.
      KWRandom hintRandom = r.fork();
      // A single draw decides for all layers of the glyph, so either every master layer gets the
      // note or none does.
      const bool layerUserData = r.chance(o_.userDataShare / 2);
      for (size_t m = 0; m < font_->fontMasters().size(); ++m) {
        const auto& master = font_->fontMasters()[m];
        const MasterMetrics& mm = masterMetrics_[m];
        auto layer = std::make_shared<KWLayer>();
        layer->associatedMasterId = master->id;
        if (components.empty()) {
          layer->width = drawing.width(mm.t);
          for (auto& path :
               drawing.paths(mm.t, mm.capHeight, mm.xHeight, mm.descender, mm.ascender))
            layer->addShape(path);
        } else {
          // Composite layers take the base's width in the same master. The lookup cannot miss,
          // because components only name glyphs already stored in facts_.
          const GlyphFacts& base = facts_.at(components[0].first);
          layer->width = base.widths[m];
          for (const auto& [name, anchor] : components)
            layer->addShape(component(name, anchor, base.widths[m], recipe.kind, mm));
        }
        if (o_.anchors)
          for (auto& a : anchorsFor(recipe, layer->width, mm))
            layer->addAnchor(a);
        if (hinted) {
          KWRandom hr = hintRandom; // same hints in every master
          addHints(*layer, hr);
        }
        if (layerUserData)
          layer->userData = Value(Value::Dictionary{{"com.example.layerNote", "checked"}});
        facts.widths.push_back(layer->width);
        glyph->setLayer(layer, master->id);
      }
      // Only drawn, non-composite glyphs can get a backup. It copies the first master layer, is
      // made 1 to 20 units wider and is stored under a fresh uuid, so it is associated with no
      // master.
      if (drawing.hasContours() && components.empty() && r.chance(o_.extraLayerShare) &&
          !glyph->layers().empty()) {
        auto backup = std::static_pointer_cast<KWLayer>(glyph->layers()[0]->copy());
        // One draw a statement: argument order is unspecified and a seed must give one font (in the
        // order these seeds were first made with).
        const int64_t minute = r.between(10, 59);
        const int64_t hour = r.between(10, 18);
        const int64_t day = r.between(1, 28);
        backup->name = "Backup " + std::to_string(day) + " Mar 24 at " + std::to_string(hour) +
                       ":" + std::to_string(minute);
        backup->width += double(r.between(1, 20));
        glyph->setLayer(backup, r.uuid());
      }
      // The name is added only after the glyph is fully built, so a filler can never pick itself
      // as its component.
      if (facts.drawn)
        drawnNames.push_back(recipe.name);
      facts_.emplace(recipe.name, std::move(facts));
      font_->addGlyph(glyph);
    }
  }

  std::shared_ptr<KWComponent> component(const std::string& name, const std::string& anchor,
                                         double baseWidth, KWGlyphShapeKind kind,
                                         const MasterMetrics& mm) {
    auto c = std::make_shared<KWComponent>();
    c->componentName = name;
    if (anchor == "top") {
      const double top = kind == KWGlyphShapeKind::Uppercase ? mm.capHeight : mm.xHeight;
      // The base component gets no offset. A top mark moves by half the base width, and upward by
      // the gap between the target height and the x-height, where the mark's _top anchor sits. At
      // t = 0 an uppercase base lifts it 700 - 500 = 200 and a lowercase base 0.
      c->offset = {std::round(baseWidth / 2), top - mm.xHeight};
    } else if (anchor == "ogonek") {
      // Matches the "ogonek" anchor that anchorsFor places at 0.7 of the width.
      c->offset = {std::round(baseWidth * 0.7), 0};
    }
    return c;
  }

  std::vector<std::shared_ptr<KWAnchor>> anchorsFor(const KWGlyphRecipe& recipe, double width,
                                                    const MasterMetrics& mm) {
    std::vector<std::shared_ptr<KWAnchor>> out;
    const double middle = std::round(width / 2);
    // Composites are judged by their base, so an accented A gets an ogonek anchor just as A does.
    const std::string base = recipe.base.empty() ? recipe.name : recipe.base;
    switch (recipe.kind) {
    case KWGlyphShapeKind::Uppercase:
    case KWGlyphShapeKind::Lowercase: {
      const bool upper = recipe.kind == KWGlyphShapeKind::Uppercase;
      out.push_back(
          std::make_shared<KWAnchor>("top", KWPoint{middle, upper ? mm.capHeight : mm.xHeight}));
      out.push_back(std::make_shared<KWAnchor>("bottom", KWPoint{middle, 0}));
      // The ogonek anchor goes only on single-letter bases A, E, I, U and their lowercase forms.
      if (base.size() == 1 && std::string_view("AEIUaeiu").find(base[0]) != std::string::npos)
        out.push_back(std::make_shared<KWAnchor>("ogonek", KWPoint{std::round(width * 0.7), 0}));
      break;
    }
    case KWGlyphShapeKind::Mark:
      if (recipe.name == "ogonekcomb") {
        out.push_back(std::make_shared<KWAnchor>("_ogonek", KWPoint{0, 0}));
      } else {
        out.push_back(std::make_shared<KWAnchor>("_top", KWPoint{0, mm.xHeight}));
        // Mark glyphs carry a "top" anchor 240 units above their attaching point so that further
        // marks could stack on them.
        out.push_back(std::make_shared<KWAnchor>("top", KWPoint{0, mm.xHeight + 240}));
      }
      break;
    case KWGlyphShapeKind::Filler:
      if (recipe.name.size() % 5 == 0) // a stable subset, the same in every master
        out.push_back(std::make_shared<KWAnchor>("top", KWPoint{middle, mm.ascender}));
      break;
    default:
      break;
    }
    return out;
  }

  void addHints(KWLayer& layer, KWRandom& r) {
    const auto paths = layer.paths();
    if (paths.empty())
      return;
    // The count is drawn even when maxHintsPerLayer is 0, though the loop then adds nothing.
    const size_t count = size_t(r.between(1, int64_t(std::max<size_t>(o_.maxHintsPerLayer, 1))));
    for (size_t i = 0; i < count && o_.maxHintsPerLayer > 0; ++i) {
      const size_t p = r.below(paths.size());
      const auto& nodes = paths[p]->nodes;
      const size_t a = r.below(nodes.size()), b = r.below(nodes.size());
      auto hint = std::make_shared<KWHint>();
      hint->type = 0;
      hint->horizontal = r.chance(0.5);
      hint->originIndex = {int64_t(p), int64_t(a)};
      hint->targetIndex = {int64_t(p), int64_t(b)};
      // A horizontal hint measures along y and a vertical one along x. Width is target minus
      // origin and may be negative: nodes at y 0 and 700 give origin 0, width 700.
      hint->origin = hint->horizontal ? nodes[a].y : nodes[a].x;
      hint->width = (hint->horizontal ? nodes[b].y : nodes[b].x) - hint->origin;
      layer.addHint(hint);
    }
  }

  void addKerning() {
    KWRandom r = random_.fork();
    const auto& glyphs = font_->dazura();
    if (glyphs.empty())
      return;
    // A group key uses the right-side group for the first glyph and the left-side group for the
    // second, the sides that face each other. With no grouped glyphs it falls back to a random
    // glyph id.
    auto key = [&](bool group, bool first) -> std::string {
      if (group && !kerningGlyphs_.empty()) {
        const KWGlyph* g = kerningGlyphs_[r.below(kerningGlyphs_.size())];
        return first ? g->rightKerningGroupId() : g->leftKerningGroupId();
      }
      return glyphs[r.below(glyphs.size())]->id();
    };
    const std::pair<KWKerningDirection, size_t> directions[] = {
        {KWKerningDirectionLTR, o_.kerningPairsPerMaster},
        {KWKerningDirectionRTL, o_.rtlKerningPairsPerMaster},
        {KWKerningDirectionVertical, o_.verticalKerningPairsPerMaster}};
    for (const auto& [direction, count] : directions) {
      std::set<std::pair<std::string, std::string>> pairs;
      // Vertical kerning keys by glyph only: group keys there would need their own prefixes.
      const bool groups = direction != KWKerningDirectionVertical;
      // Attempts are capped at ten times the target, so repeated duplicates end the loop and a
      // direction can receive fewer pairs than asked. Pairs are unique within a direction only.
      for (size_t attempt = 0; pairs.size() < count && attempt < count * 10; ++attempt) {
        // Values 0 to 3 key both sides by group, 4 and 5 only the first, 6 and 7 only the second,
        // 8 and 9 neither.
        const uint64_t shape = r.below(10); // 4 group-group, 2+2 mixed, 2 glyph-glyph
        const bool firstGroup = groups && (shape < 4 || (shape >= 4 && shape < 6));
        const bool secondGroup = groups && (shape < 4 || (shape >= 6 && shape < 8));
        auto pair = std::make_pair(key(firstGroup, true), key(secondGroup, false));
        if (!pairs.insert(pair).second)
          continue;
        // Most pairs tighten by 5 to 120 in steps of 5, the rest loosen by 5 to 30. Each master
        // scales the value by 1 + 0.3t, so -100 becomes -130 in the heaviest master.
        const double base =
            r.chance(0.85) ? -5.0 * double(r.between(1, 24)) : 5.0 * double(r.between(1, 6));
        for (size_t m = 0; m < font_->fontMasters().size(); ++m) {
          const double value = std::round(base * (1 + 0.3 * masterMetrics_[m].t));
          font_->setKerningForFontMasterID(font_->fontMasters()[m]->id, pair.first, pair.second,
                                           value, direction);
        }
      }
    }
  }

  // Names come out in the font's glyph order.
  std::vector<std::string> namesWhere(const std::function<bool(const KWGlyph&)>& test) const {
    std::vector<std::string> out;
    for (const auto& g : font_->dazura())
      if (test(*g))
        out.push_back(g->name());
    return out;
  }

  void addFeatures() {
    auto has = [&](const std::string& name) { return font_->glyphForName(name) != nullptr; };
    auto join = [](const std::vector<std::string>& names) {
      std::string out;
      for (const auto& n : names)
        out += (out.empty() ? "" : " ") + n;
      return out;
    };
    if (o_.featureCount > 0) {
      auto prefix = std::make_shared<KWFeaturePrefix>();
      prefix->name = "Languagesystems";
      prefix->automatic = true;
      prefix->code = "languagesystem DFLT dflt;\nlanguagesystem latn dflt;\n";
      font_->addFeaturePrefix(prefix);
    }
    using Maker = std::function<std::string()>;
    const std::pair<const char*, Maker> features[] = {
        {"aalt", [] { return std::string("feature locl;\nfeature smcp;\nfeature liga;\n"); }},
        {"ccmp",
         [&] {
           std::string code;
           for (const auto& g : font_->dazura())
             if (g->leftMetricsKey.size() > 1 && code.size() < 400) {
               const auto& c = g->layers().empty() ? nullptr : g->layers()[0];
               const auto comps = c ? c->components() : std::vector<std::shared_ptr<KWComponent>>{};
               if (comps.size() == 2)
                 code += "sub " + comps[0]->componentName + " " + comps[1]->componentName + " by " +
                         g->name() + ";\n";
             }
           return code;
         }},
        {"smcp",
         [&] {
           std::string code;
           for (char c = 'a'; c <= 'z'; ++c)
             if (has(std::string(1, c)) && has(std::string(1, c) + ".sc"))
               code += "sub " + std::string(1, c) + " by " + std::string(1, c) + ".sc;\n";
           return code;
         }},
        {"liga",
         [&] {
           std::string code;
           for (const char* lig : {"f_f", "f_i", "f_l"}) {
             std::string n = lig;
             // Splits "f_i" around the underscore into "sub f i by f_i".
             if (has(n))
               code += "sub " + n.substr(0, 1) + " " + n.substr(2) + " by " + n + ";\n";
           }
           return code;
         }},
        {"case", [] { return std::string("pos hyphen <0 40 0 0>;\n"); }},
        {"calt", [] { return std::string("# contextual alternates come later\n"); }},
        {"ss01", [] { return std::string("sub a by a.sc;\n"); }},
        {"locl", [] { return std::string("script latn;\nlanguage NLD;\n"); }},
    };
    for (size_t i = 0; i < o_.featureCount; ++i) {
      auto f = std::make_shared<KWFeature>();
      // Beyond the eight listed features, tags continue as "ss18", "ss19" and so on with
      // placeholder code.
      f->tag = i < std::size(features) ? features[i].first : "ss" + std::to_string(10 + i);
      f->code = i < std::size(features) ? features[i].second() : "sub a by a;\n";
      f->automatic = f->tag == "aalt" || f->tag == "ccmp";
      font_->addFeature(f);
    }
    using Test = std::function<bool(const KWGlyph&)>;
    const std::pair<const char*, Test> classes[] = {
        {"Uppercase", [](const KWGlyph& g) { return g.subCategory == "Uppercase"; }},
        {"Lowercase", [](const KWGlyph& g) { return g.subCategory == "Lowercase"; }},
        {"Figures", [](const KWGlyph& g) { return g.category == "Number"; }},
        {"Marks", [](const KWGlyph& g) { return g.category == "Mark"; }},
        {"SmallCaps", [](const KWGlyph& g) { return g.subCategory == "Smallcaps"; }},
    };
    for (size_t i = 0; i < o_.classCount; ++i) {
      auto c = std::make_shared<KWClass>();
      c->name = i < std::size(classes) ? classes[i].first : "Class" + std::to_string(i);
      // Named classes list matching glyph names separated by spaces; any beyond the five get an
      // empty body.
      c->code = i < std::size(classes) ? join(namesWhere(classes[i].second)) : "";
      font_->addClass(c);
    }
  }

  void addInstances() {
    KWRandom r = random_.fork();
    const auto& masters = font_->fontMasters();
    const double low = masters.front()->axisValueValueForId("a01");
    const double high = masters.back()->axisValueValueForId("a01");
    std::set<std::string> names;
    for (size_t i = 0; i < o_.instanceCount; ++i) {
      // Instance weights interpolate between the first and last master's axis values: three
      // instances over 300 to 700 give 300, 500 and 700, named Light, Medium and Bold. A single
      // instance sits halfway.
      const double t = o_.instanceCount == 1 ? 0.5 : double(i) / double(o_.instanceCount - 1);
      const double weight = std::round(low + (high - low) * t);
      auto instance = std::make_shared<KWInstance>();
      instance->name = uniqueName(weightName(weight), names);
      instance->weightClass = weightName(weight);
      instance->isBold = instance->weightClass == "Bold";
      instance->linkStyle = instance->isBold ? "Regular" : "";
      instance->setAxisValueValue("a01", weight);
      if (r.chance(0.5)) {
        auto p = std::make_shared<KWCustomParameter>();
        p->name = "postscriptFontName";
        std::string family = o_.familyName;
        // Spaces are removed from the family name, so "Generated Kerned" with a "Bold" instance
        // gives "GeneratedKerned-Bold".
        family.erase(std::remove(family.begin(), family.end(), ' '), family.end());
        p->value = family + "-" + instance->name;
        instance->addCustomParameter(p);
      }
      font_->addInstance(instance);
    }
  }

  const KWFontGeneratorOptions& o_;
  KWRandom random_;
  std::shared_ptr<KWFont> font_;
  std::vector<MasterMetrics> masterMetrics_;
  std::unordered_map<std::string, GlyphFacts> facts_;
  // Filled during addGlyphs and read only by addKerning to draw group keys.
  std::vector<const KWGlyph*> kerningGlyphs_;
};

} // namespace

// Only "cjk" and "kerning" are known; any other shape gives no options. Fields not set here keep
// their defaults.
std::optional<KWFontGeneratorOptions> KWFontGeneratorOptionsForShape(std::string_view shape) {
  KWFontGeneratorOptions o;
  if (shape == "cjk") {
    o.familyName = "Generated Han";
    o.glyphCount = 65000;
    o.masterCount = 1;
    o.minPathsPerGlyph = 5;
    o.maxPathsPerGlyph = 9;
    o.minNodesPerPath = 4;
    o.maxNodesPerPath = 8;
    o.componentShare = 0.02;
    o.kerningPairsPerMaster = 2000;
    return o;
  }
  if (shape == "kerning") {
    o.familyName = "Generated Kerned";
    o.glyphCount = 6000;
    o.masterCount = 3;
    o.kerningGroupCount = 600;
    o.kerningPairsPerMaster = 30000;
    return o;
  }
  return std::nullopt;
}

// A new Builder runs each call, so no state carries over from one generated font to the next.
std::shared_ptr<KWFont> KWFontGenerator::generate() const {
  return Builder(options_).build();
}

} // namespace kw

/*
 * Turns a glyph's difference tree into what a reviewer reads: pictures with captions for each
 * layer whose drawing changed, and plain lines for everything else. Walk::glyph visits the glyph
 * row's children. The first row on the way down whose left or right value is a layer is handed to
 * layerGroup, which builds a KWReviewLayerChange and walks that layer's rows with it. Inside a
 * layer, changed leaf rows under "shapes", "anchors" or "width" become the advance caption or
 * tally counts. Every other changed leaf row, including any outside a layer, becomes a line in
 * unseen. The advance text and the tally live on the Walk, and layerGroup resets them for each
 * layer.
 */
#include "preview/KWReviewGlyphChanges.h"

#include "difference/KWDifferenceRowTitles.h"
#include "model/KWAnchor.h"
#include "model/KWComponent.h"
#include "model/KWLayer.h"
#include "model/KWNode.h"
#include "model/KWNumberFormat.h"
#include "model/KWPath.h"

#include <algorithm>
#include <optional>

namespace kw {

namespace {

// The kind of outline element a value is, for captions; empty for anything else.
std::string elementNoun(const Value& value) {
  if (value.objectAs<KWNode>())
    return "node";
  if (value.objectAs<KWAnchor>())
    return "anchor";
  if (value.objectAs<KWComponent>())
    return "component";
  if (value.objectAs<KWPath>())
    return "path";
  return {};
}

// Only nodes and anchors carry a position, so a changed component or path is never counted as
// "moved".
std::optional<KWPoint> positionOf(const Value& value) {
  if (auto node = value.objectAs<KWNode>())
    return node->position();
  if (auto anchor = value.objectAs<KWAnchor>())
    return anchor->position;
  return std::nullopt;
}

// Context and any other kind of change read as "changed".
const char* verbFor(KWRowChange change) {
  switch (change) {
  case KWRowChange::added:
    return "added";
  case KWRowChange::removed:
    return "removed";
  default:
    return "changed";
  }
}

// "3 nodes moved": counts kept in the order their kinds first appear.
struct Tally {
  struct Count {
    std::string noun, verb;
    size_t n = 0;
  };
  std::vector<Count> counts;

  // Kinds are matched on both noun and verb by a linear search. Adding ("node","moved") twice and
  // then ("anchor","added") gives node/moved 2 followed by anchor/added 1.
  void add(const std::string& noun, const std::string& verb) {
    auto it = std::find_if(counts.begin(), counts.end(), [&](const Count& count) {
      return count.noun == noun && count.verb == verb;
    });
    if (it == counts.end())
      counts.push_back({noun, verb, 1});
    else
      ++it->n;
  }
  // The plural is formed by adding "s" to the noun: a count of 2 gives "2 nodes moved", and a
  // count of 1 gives "1 node moved".
  void appendCaptions(std::vector<std::string>& captions) const {
    for (const Count& c : counts)
      captions.push_back(std::to_string(c.n) + " " + c.noun + (c.n == 1 ? " " : "s ") + c.verb);
  }
};

class Walk {
public:
  KWReviewGlyphChanges result;

  // The glyph row itself is never classified; each of its children starts with no layer, area or
  // element.
  void glyph(const KWDifferenceBase& node) {
    if (const auto& children = node.children())
      for (const KWDifferenceRef& child : *children)
        if (child)
          visit(*child, nullptr, {}, {});
  }

private:
  // `layer` is the change of the layer the node is in; `area` the first key below that layer
  // ("shapes", "anchors", "userData" ...); `element` the outline element the node is part of.
  void visit(const KWDifferenceBase& node, KWReviewLayerChange* layer, const std::string& area,
             const std::string& element) {
    const auto& children = node.children();
    // A row with an empty children list is handled as a leaf, not as a group.
    const bool group = children && !children->empty();
    auto leftLayer = node.leftValue().objectAs<KWLayer>();
    auto rightLayer = node.rightValue().objectAs<KWLayer>();
    // Once a layer change is open, a deeper row holding a layer is walked like any other group
    // rather than opening a second change.
    if (group && !layer && (leftLayer || rightLayer)) {
      layerGroup(node, leftLayer, rightLayer);
      return;
    }
    const std::string key = node.key().value_or("");
    // The area is fixed by the first key below the layer, and every deeper row inherits it. A row
    // at any depth under "shapes" therefore counts as drawn.
    const std::string inArea = area.empty() ? key : area;
    // The left value is tried first and the right only when it names no element, so a row with
    // just one side still gets its noun.
    std::string noun = elementNoun(node.leftValue());
    if (noun.empty())
      noun = elementNoun(node.rightValue());
    if (group) {
      for (const KWDifferenceRef& child : *children)
        if (child)
          visit(*child, layer, inArea, noun.empty() ? element : noun);
      return;
    }
    const KWRowChange change = KWRowChangeOf(node);
    // Context rows are unchanged surroundings and produce no text.
    if (change == KWRowChange::context)
      return;
    // Changes outside any layer, or in areas the preview does not draw, get words instead of a
    // picture.
    if (!layer || !drawn(inArea)) {
      unseen(node, change);
      return;
    }
    // The right width is shown first and the left second, with a missing side reading 0. Right 660
    // and left 716 give "advance 660 → 716". A later width row in the same layer overwrites this
    // text.
    if (node.type() == KWDifferenceTypeWidth) {
      advance_ = "advance " + number(layer->right ? layer->right->width : 0) + " → " +
                 number(layer->left ? layer->left->width : 0);
      return;
    }
    if (!noun.empty()) {
      const auto from = positionOf(node.rightValue()), to = positionOf(node.leftValue());
      // A change counts as "moved" only when both sides have positions and they differ. A changed
      // node at the same position is tallied as "changed".
      const bool moved = change == KWRowChange::changed && from && to && *from != *to;
      tally_.add(noun, moved ? "moved" : verbFor(change));
    } else {
      // A property of an element ("closed", a component's transform): named by the element.
      tally_.add((element.empty() ? std::string("outline") : element) + " " + KWRowTitle(node),
                 "changed");
    }
  }

  void layerGroup(const KWDifferenceBase& node, std::shared_ptr<KWLayer> left,
                  std::shared_ptr<KWLayer> right) {
    KWReviewLayerChange change{std::move(left), std::move(right), master(node), {}};
    // The advance text and the tally are shared across the whole walk, so they are cleared before
    // each layer's rows are visited.
    advance_.clear();
    tally_ = {};
    for (const KWDifferenceRef& child : *node.children())
      if (child)
        visit(*child, &change, {}, {});
    // The advance caption goes first, then the tallies in the order their kinds first appeared.
    if (!advance_.empty())
      change.captions.push_back(advance_);
    tally_.appendCaptions(change.captions);
    // A layer whose rows produced no caption is left out of the result.
    if (!change.captions.empty())
      result.layers.push_back(std::move(change));
  }

  // Only what the preview draws: the outline, anchors and the advance.
  static bool drawn(const std::string& area) {
    return area == "shapes" || area == "anchors" || area == "width";
  }

  // The label is used, else the key, else "value". Without a detail the text reads "Note removed".
  // With a detail it reads "Note: x", plus " (added)" or " (removed)" unless the change is
  // "changed".
  void unseen(const KWDifferenceBase& node, KWRowChange change) {
    std::string text = KWRowLabel(node);
    if (text.empty())
      text = node.key().value_or("value");
    const std::string detail = KWRowDetail(node);
    text += detail.empty() ? std::string(" ") + verbFor(change) : ": " + detail;
    if (change != KWRowChange::changed && !detail.empty())
      text += std::string(" (") + verbFor(change) + ")";
    result.unseen.push_back(std::move(text));
  }

  // "LAYER (Light)" names its master in parentheses; the layers themselves are the fallback.
  static std::string master(const KWDifferenceBase& node) {
    // For "LAYER (Light)", open is 5 and the size is 13, so substr(7, 5) gives "Light". A title
    // without a trailing parenthesis is returned whole.
    const std::string title = node.title().value_or("");
    const size_t open = title.find(" (");
    if (open != std::string::npos && title.ends_with(")"))
      return title.substr(open + 2, title.size() - open - 3);
    return title;
  }

  static std::string number(double value) { return KWNumberToShortestString(value); }

  std::string advance_;
  Tally tally_;
};

} // namespace

// The Walk is local, so its result is moved out instead of copied.
KWReviewGlyphChanges KWReviewGlyphChangesOf(const KWDifferenceBase& glyph) {
  Walk walk;
  walk.glyph(glyph);
  return std::move(walk.result);
}

} // namespace kw

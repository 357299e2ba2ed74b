/*
 * Implements a glyph layer: its reflected record, its ownership of shapes, anchors, hints, guides,
 * annotations, background image and background layer, and the outline and metrics derived from
 * them. The adding and removing methods go through attach, which sets or clears an element child's
 * layer back-link. Outline queries run appendOutline over the shapes with a stack of layers being
 * drawn, which stops component cycles. The background layer is linked both ways and receives the
 * layer's glyph whenever either the background or the glyph is set.
 */
#include "model/KWLayer.h"

#include "model/KWAnchor.h"
#include "model/KWAnnotation.h"
#include "model/KWBackgroundImage.h"
#include "model/KWBackgroundLayer.h"
#include "model/KWComponent.h"
#include "model/KWField.h"
#include "model/KWFont.h"
#include "model/KWFontMaster.h"
#include "model/KWGlyph.h"
#include "model/KWGuide.h"
#include "model/KWHint.h"
#include "model/KWPath.h"

#include <algorithm>

namespace kw {

KWLayer::~KWLayer() = default;

// withBackground decides whether the background field is listed; staticClassInfo passes true.
std::vector<KWField> KWLayer::storedFields(bool withBackground) {
  // Wraps the private attach so the list fields can link or unlink a child through the layer.
  auto attach = [](KWLayer& layer, KWObject& child, bool on) { layer.attach(child, on); };
  std::vector<KWField> fields{
      kwValue<&KWLayer::layerId>("layerId"),
      kwValue<&KWLayer::associatedMasterId>("associatedMasterId"),
      kwValue<&KWLayer::name>("name"),
      kwValue<&KWLayer::width>("width"),
      kwValue<&KWLayer::vertWidth>("vertWidth"),
      kwValue<&KWLayer::color>("color"),
      kwValue<&KWLayer::colorIndex>("colorIndex", KWFieldClearsToDefault),
      kwValue<&KWLayer::locked>("locked"),
      kwValue<&KWLayer::leftMetricsKey>("leftMetricsKey"),
      kwValue<&KWLayer::widthMetricsKey>("widthMetricsKey"),
      kwValue<&KWLayer::rightMetricsKey>("rightMetricsKey"),
      kwValue<&KWLayer::topMetricsKey>("topMetricsKey"),
      kwValue<&KWLayer::vertWidthMetricsKey>("vertWidthMetricsKey"),
      kwValue<&KWLayer::bottomMetricsKey>("bottomMetricsKey"),
      kwValue<&KWLayer::userData>("userData"),
      kwValue<&KWLayer::attributes>("attributes"),
      kwValue<&KWLayer::partSelection>("partSelection"),
      kwRecords<&KWLayer::guides_, &KWLayer::addGuide>("guides",
                                                       kwObjectList(&KWLayer::guides_, attach)),
      kwRecords<&KWLayer::annotations_, &KWLayer::addAnnotation>(
          "annotations", kwObjectList(&KWLayer::annotations_, attach)),
      kwRecords<&KWLayer::hints_, &KWLayer::addHint>("hints",
                                                     kwObjectList(&KWLayer::hints_, attach)),
      // name -> anchor; written from a dictionary of anchors or a list of anchors.
      kwRecords<&KWLayer::anchors_, &KWLayer::addAnchor>(
          "anchors",
          kwAccessor<KWLayer>(
              [](const KWLayer& l) {
                // Anchors are read out as a dictionary keyed by name. emplace keeps the first
                // anchor for a name, but addAnchor already keeps names unique within the layer.
                Value::Dictionary d;
                for (const auto& a : l.anchors_)
                  d.emplace(a->name, Value(a));
                return d;
              },
              [](KWLayer& l, const Value& v) {
                // Existing anchors are unlinked before the list is cleared, so dropped anchors
                // stop pointing at this layer.
                for (auto& a : l.anchors_)
                  l.attach(*a, false);
                l.anchors_.clear();
                // Both loops run, so dictionary and list forms are both accepted. Every entry goes
                // through addAnchor, where a later anchor with an existing name replaces the
                // earlier one. An unnamed dictionary entry takes its key; for example, key "top"
                // names it top.
                for (const auto& [key, e] : v.dictionaryValue())
                  if (auto a = e.objectAs<KWAnchor>()) {
                    if (a->name.empty())
                      a->name = key;
                    l.addAnchor(a);
                  }
                for (const Value& e : v.listValue())
                  if (auto a = e.objectAs<KWAnchor>())
                    l.addAnchor(a);
              }),
          KWFieldUnique),
      kwRecords<&KWLayer::shapes_, &KWLayer::addShape>(
          "shapes", kwObjectList(&KWLayer::shapes_, attach), 0,
          {&KWPath::staticClassInfo, &KWComponent::staticClassInfo}),
      kwRecords<&KWLayer::backgroundImage_, &KWLayer::setBackgroundImage>(
          "backgroundImage",
          kwAccessor<KWLayer>([](const KWLayer& l) { return l.backgroundImage_; },
                              [](KWLayer& l, const Value& v) {
                                // When v holds no background image the pointer is empty, and
                                // setBackgroundImage then only unlinks the old image.
                                l.setBackgroundImage(v.objectAs<KWBackgroundImage>());
                              })),
  };
  // The background field is appended last, and only when withBackground is set.
  if (withBackground)
    fields.push_back(kwRecords<&KWLayer::background_, &KWLayer::setBackground>(
        "background", kwAccessor<KWLayer>([](const KWLayer& l) { return l.background_; },
                                          [](KWLayer& l, const Value& v) {
                                            l.setBackground(v.objectAs<KWBackgroundLayer>());
                                          })));
  return fields;
}

// These properties are computed from the layer on each read; none of them are stored.
void KWLayer::addDerivedProperties(KWPropertyTable& t) {
  t.add("glyph", kwDerived<KWLayer>([](const KWLayer& l) { return l.glyph(); }));
  t.add("nameUI", kwDerived<KWLayer>([](const KWLayer& l) { return l.nameUI(); }));
  // paths and components are filtered from shapes in their stored order and handed out as Value
  // lists.
  t.add("paths", kwDerived<KWLayer>([](const KWLayer& l) {
          auto p = l.paths();
          return Value::List(p.begin(), p.end());
        }));
  t.add("components", kwDerived<KWLayer>([](const KWLayer& l) {
          auto c = l.components();
          return Value::List(c.begin(), c.end());
        }));
  // LSB and RSB depend on bounds, so each read walks the whole outline again.
  t.add("bounds", kwDerived<KWLayer>([](const KWLayer& l) { return l.bounds(); }));
  t.add("LSB", kwDerived<KWLayer>([](const KWLayer& l) { return l.LSB(); }));
  t.add("RSB", kwDerived<KWLayer>([](const KWLayer& l) { return l.RSB(); }));
  t.add("compareString", kwDerived<KWLayer>([](const KWLayer& l) { return l.compareString(); }));
  t.add("countOfShapes", kwDerived<KWLayer>([](const KWLayer& l) { return l.countOfShapes(); }));
  t.add("countOfPaths", kwDerived<KWLayer>([](const KWLayer& l) { return l.countOfPaths(); }));
  t.add("countOfComponents",
        kwDerived<KWLayer>([](const KWLayer& l) { return l.countOfComponents(); }));
  t.add("countOfAnchors", kwDerived<KWLayer>([](const KWLayer& l) { return l.countOfAnchors(); }));
  t.add("countOfAnnotations",
        kwDerived<KWLayer>([](const KWLayer& l) { return l.countOfAnnotations(); }));
  t.add("countOfHints", kwDerived<KWLayer>([](const KWLayer& l) { return l.countOfHints(); }));
}

const KWClassInfo& KWLayer::staticClassInfo() {
  static const KWRecordFields record = [] {
    // One table holds the stored fields, background included, followed by the derived ones. It is
    // built on the first call.
    auto r = kwRecord<KWLayer>("layer", KWRecordLayout::Block, storedFields(true));
    addDerivedProperties(r.properties);
    return r;
  }();
  static const KWClassInfo info{"KWLayer", nullptr, &record.properties, &record};
  return info;
}

// Children that are not KWElement are left alone. An element receives kwSelf(this) when attached
// and nullptr when detached.
void KWLayer::attach(KWObject& child, bool attached) {
  if (auto* element = dynamic_cast<KWElement*>(&child))
    element->setLayer(attached ? kwSelf(this) : nullptr);
}

void KWLayer::setGlyph(const std::shared_ptr<KWGlyph>& glyph) {
  glyph_ = glyph;
  // The background is given the same glyph, so it finds the same font and master.
  if (background_)
    background_->setGlyph(glyph);
}

std::shared_ptr<KWFontMaster> KWLayer::master() const {
  auto g = glyph();
  auto font = g ? g->font() : nullptr;
  // The master is looked up by masterIdForComponents. If the glyph, the font or the master is
  // missing, the answer is null.
  return font ? font->fontMasterForId(masterIdForComponents()) : nullptr;
}

std::string KWLayer::masterIdForComponents() const {
  // For example, layerId "A1" with associatedMasterId "M1" answers "M1"; with an empty
  // associatedMasterId it answers "A1".
  return associatedMasterId.empty() ? layerId : associatedMasterId;
}

std::string KWLayer::nameUI() const {
  // An unnamed layer shows its master's name, or an empty string when there is no master.
  if (!name.empty())
    return name;
  auto m = master();
  return m ? m->nameUI() : std::string();
}

std::shared_ptr<KWShape> KWLayer::objectInShapesAtIndex(size_t index) const {
  // An index out of range answers null rather than failing.
  return index < shapes_.size() ? shapes_[index] : nullptr;
}

int64_t KWLayer::indexOfObjectInShapes(const KWShape* shape) const {
  // Compares pointers, so an equal but distinct shape is not found and KWNotFound comes back.
  for (size_t i = 0; i < shapes_.size(); ++i)
    if (shapes_[i].get() == shape)
      return int64_t(i);
  return KWNotFound;
}

void KWLayer::insertShape(std::shared_ptr<KWShape> shape, size_t index) {
  if (!shape)
    return;
  // Null is ignored. The shape is linked before insertion, and an index past the end appends; for
  // example, index 9 with 3 shapes inserts at 3.
  attach(*shape, true);
  shapes_.insert(shapes_.begin() + std::min(index, shapes_.size()), std::move(shape));
}

void KWLayer::removeShapeAtIndex(size_t index) {
  if (index >= shapes_.size())
    return;
  // Unlinks while the shape is still held, then erases it. An index out of range does nothing.
  attach(*shapes_[index], false);
  shapes_.erase(shapes_.begin() + index);
}

void KWLayer::setShapes(std::vector<std::shared_ptr<KWShape>> shapes) {
  // Every old shape is unlinked before the list is cleared, and the new ones go in through
  // addShape.
  for (auto& s : shapes_)
    attach(*s, false);
  shapes_.clear();
  for (auto& s : shapes)
    addShape(std::move(s));
}

std::vector<std::shared_ptr<KWPath>> KWLayer::paths() const {
  std::vector<std::shared_ptr<KWPath>> result;
  // Keeps shape order and drops components and any other shape type.
  for (const auto& s : shapes_)
    if (auto p = std::dynamic_pointer_cast<KWPath>(s))
      result.push_back(std::move(p));
  return result;
}

std::vector<std::shared_ptr<KWComponent>> KWLayer::components() const {
  std::vector<std::shared_ptr<KWComponent>> result;
  for (const auto& s : shapes_)
    if (auto c = std::dynamic_pointer_cast<KWComponent>(s))
      result.push_back(std::move(c));
  return result;
}

size_t KWLayer::countOfPaths() const {
  // Counts by shapeType rather than by the dynamic casts that paths() and components() use.
  return std::count_if(shapes_.begin(), shapes_.end(),
                       [](const auto& s) { return s->shapeType() == KWShapeTypePath; });
}

size_t KWLayer::countOfComponents() const {
  return std::count_if(shapes_.begin(), shapes_.end(),
                       [](const auto& s) { return s->shapeType() == KWShapeTypeComponent; });
}

std::shared_ptr<KWAnchor> KWLayer::anchorForName(std::string_view name) const {
  // Answers the first anchor with that name, or null.
  for (const auto& a : anchors_)
    if (a->name == name)
      return a;
  return nullptr;
}

void KWLayer::addAnchor(std::shared_ptr<KWAnchor> anchor) {
  if (!anchor)
    return;
  // The new anchor is linked before the search, so it ends up linked whether it replaces or
  // appends. A same-named old anchor is unlinked and its slot reused, which keeps the anchor
  // order. If the old anchor is the very same object, it stays linked.
  attach(*anchor, true);
  for (auto& a : anchors_)
    if (a->name == anchor->name) {
      if (a != anchor)
        attach(*a, false);
      a = std::move(anchor);
      return;
    }
  anchors_.push_back(std::move(anchor));
}

void KWLayer::removeAnchorWithName(std::string_view name) {
  // Removes the first anchor with that name and unlinks it. An unknown name does nothing.
  for (size_t i = 0; i < anchors_.size(); ++i)
    if (anchors_[i]->name == name) {
      attach(*anchors_[i], false);
      anchors_.erase(anchors_.begin() + i);
      return;
    }
}

void KWLayer::addAnnotation(std::shared_ptr<KWAnnotation> annotation) {
  // Null is ignored. The child is linked and then appended, with no duplicate check, as in addHint
  // and addGuide.
  if (!annotation)
    return;
  attach(*annotation, true);
  annotations_.push_back(std::move(annotation));
}

void KWLayer::addHint(std::shared_ptr<KWHint> hint) {
  if (!hint)
    return;
  attach(*hint, true);
  hints_.push_back(std::move(hint));
}

void KWLayer::addGuide(std::shared_ptr<KWGuide> guide) {
  if (!guide)
    return;
  attach(*guide, true);
  guides_.push_back(std::move(guide));
}

void KWLayer::setBackground(std::shared_ptr<KWBackgroundLayer> background) {
  // The old background drops its link to this layer first. The new one then receives this layer as
  // its foreground and the layer's current glyph.
  if (background_)
    background_->setForeground(nullptr);
  background_ = std::move(background);
  if (background_) {
    background_->setForeground(kwSelf(this));
    background_->setGlyph(glyph());
  }
}

void KWLayer::setBackgroundImage(std::shared_ptr<KWBackgroundImage> image) {
  // Same unlink-then-link order as setBackground; passing null only clears the image.
  if (backgroundImage_)
    attach(*backgroundImage_, false);
  backgroundImage_ = std::move(image);
  if (backgroundImage_)
    attach(*backgroundImage_, true);
}

// resolving holds the layers currently being drawn. Each shape receives the same stack, so nested
// layer drawing meets the same cycle check.
void KWLayer::appendOutline(KWBezierPath& closed, KWBezierPath& open,
                            std::vector<const KWLayer*>& resolving) const {
  // A layer already being drawn further up is a component cycle: stop there.
  if (std::find(resolving.begin(), resolving.end(), this) != resolving.end())
    return;
  resolving.push_back(this);
  for (const auto& shape : shapes_)
    shape->appendOutline(closed, open, resolving);
  // Popped after the shapes so the same layer may be drawn again by a sibling without counting as
  // a cycle, for example two components of one base glyph.
  resolving.pop_back();
}

KWBezierPath KWLayer::drawBezierPath() const {
  KWBezierPath closed, open;
  std::vector<const KWLayer*> resolving;
  appendOutline(closed, open, resolving);
  // Open contours are collected but dropped here; drawOpenBezierPath keeps only those.
  return closed;
}

KWBezierPath KWLayer::drawOpenBezierPath() const {
  KWBezierPath closed, open;
  std::vector<const KWLayer*> resolving;
  appendOutline(closed, open, resolving);
  return open;
}

KWRect KWLayer::bounds() const {
  KWBezierPath closed, open;
  std::vector<const KWLayer*> resolving;
  appendOutline(closed, open, resolving);
  // The bounds cover closed and open outlines together.
  closed.append(open);
  return closed.bounds();
}

double KWLayer::LSB() const {
  // For example, an outline spanning x 40 to 460 in width 500 gives LSB 40 and RSB 500 - 460 = 40.
  return bounds().origin.x;
}

double KWLayer::RSB() const {
  KWRect b = bounds();
  return width - (b.origin.x + b.size.width);
}

// Encodes the shapes in order. A closed 4-node path followed by a component of "a" gives "P4;Ca;",
// and an open 3-node path gives "P3o;".
std::string KWLayer::compareString() const {
  std::string s;
  for (const auto& shape : shapes_) {
    if (auto* path = dynamic_cast<const KWPath*>(shape.get())) {
      s += 'P';
      s += std::to_string(path->nodes.size());
      if (!path->closed)
        s += 'o';
    } else if (auto* component = dynamic_cast<const KWComponent*>(shape.get())) {
      s += 'C';
      s += component->componentName;
    } else {
      // Any other shape is written as S followed by its numeric shapeType.
      s += 'S';
      s += std::to_string(shape->shapeType());
    }
    s += ';';
  }
  return s;
}

KWGlyphMetrics KWLayer::glyphMetrics() const {
  KWGlyphMetrics m;
  m.width = width;
  m.vertWidth = vertWidth;
  // Without a master, only width and vertWidth are set; the other fields keep the KWGlyphMetrics
  // defaults.
  if (auto master = this->master()) {
    m.ascender = master->defaultAscender();
    m.descender = master->defaultDescender();
    m.capHeight = master->metricPositionForType("capHeight", 0);
    m.xHeight = master->metricPositionForType("xHeight", 0);
    m.italicAngle = master->metricPositionForType("italicAngle", 0);
    // Top and bottom heights are taken to be the ascender and descender.
    m.topHeight = m.ascender;
    m.bottomHeight = m.descender;
    // Slanted outlines are sheared around half the x-height.
    m.slantHeight = m.xHeight / 2;
  }
  return m;
}

KWObjectRef KWLayer::copy() const {
  return kwCopy(*this);
}

std::shared_ptr<KWLayer> KWLayer::copyThin(bool, bool) const {
  // Both flags are ignored, so the result is a full copy through copy().
  return std::static_pointer_cast<KWLayer>(copy());
}

void KWLayer::setNilValueForKey(std::string_view key) {
  // Clearing colorIndex means no colour at all: the index goes to KWNotFound and color is reset
  // too. Other keys fall to KWObject's handling.
  if (key == "colorIndex") {
    colorIndex = KWNotFound;
    color.reset();
  } else {
    KWObject::setNilValueForKey(key);
  }
}

std::string KWLayer::description() const {
  // className is used, not a fixed name. A KWLayer named Bold with id L1, for example, gives
  // <KWLayer "Bold" (L1)>.
  return "<" + std::string(className()) + " \"" + nameUI() + "\" (" + layerId + ")>";
}

} // namespace kw

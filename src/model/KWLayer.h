#pragma once
// One drawing of a glyph: a master's layer (layerId == associatedMasterId) or an extra layer
// that belongs to a master. Owns its shapes, anchors, hints, guides, annotations, background and
// background image, and links each of them back to itself.

#include "model/KWBezierPath.h"
#include "model/KWField.h"
#include "model/KWGlyphMetrics.h"
#include "model/KWModelClass.h"
#include "model/KWObject.h"

#include <optional>
#include <string>
#include <vector>

namespace kw {

class KWAnchor;
class KWAnnotation;
class KWBackgroundImage;
class KWBackgroundLayer;
class KWComponent;
class KWFontMaster;
class KWGlyph;
class KWGuide;
class KWHint;
class KWPath;
class KWShape;

class KWLayer : public KWObject {
  KW_MODEL_CLASS()
public:
  KWLayer() = default;
  ~KWLayer() override;

  // --- Parent links
  std::shared_ptr<KWGlyph> glyph() const { return glyph_.lock(); }
  virtual void setGlyph(const std::shared_ptr<KWGlyph>& glyph);
  // The master this layer is drawn for, through the glyph's font; null when detached.
  std::shared_ptr<KWFontMaster> master() const;
  // The master id used to resolve components: associatedMasterId, else layerId.
  virtual std::string masterIdForComponents() const;
  // `name`, else the master's name, else "".
  std::string nameUI() const;

  // --- Shapes (paths and components in one ordered list)
  const std::vector<std::shared_ptr<KWShape>>& shapes() const { return shapes_; }
  size_t countOfShapes() const { return shapes_.size(); }
  std::shared_ptr<KWShape> objectInShapesAtIndex(size_t index) const;
  // KWNotFound when the shape is not in this layer.
  int64_t indexOfObjectInShapes(const KWShape* shape) const;
  void insertShape(std::shared_ptr<KWShape> shape, size_t index);
  void addShape(std::shared_ptr<KWShape> shape) { insertShape(std::move(shape), shapes_.size()); }
  void removeShapeAtIndex(size_t index);
  void setShapes(std::vector<std::shared_ptr<KWShape>> shapes);
  std::vector<std::shared_ptr<KWPath>> paths() const;
  std::vector<std::shared_ptr<KWComponent>> components() const;
  size_t countOfPaths() const;
  size_t countOfComponents() const;

  // --- Anchors, kept in insertion order, unique by name
  const std::vector<std::shared_ptr<KWAnchor>>& anchors() const { return anchors_; }
  size_t countOfAnchors() const { return anchors_.size(); }
  std::shared_ptr<KWAnchor> anchorForName(std::string_view name) const;
  // Replaces an anchor of the same name in place, else appends.
  void addAnchor(std::shared_ptr<KWAnchor> anchor);
  void removeAnchorWithName(std::string_view name);

  // --- Other owned lists
  const std::vector<std::shared_ptr<KWAnnotation>>& annotations() const { return annotations_; }
  const std::vector<std::shared_ptr<KWHint>>& hints() const { return hints_; }
  const std::vector<std::shared_ptr<KWGuide>>& guides() const { return guides_; }
  size_t countOfAnnotations() const { return annotations_.size(); }
  size_t countOfHints() const { return hints_.size(); }
  size_t countOfGuides() const { return guides_.size(); }
  void addAnnotation(std::shared_ptr<KWAnnotation> annotation);
  void addHint(std::shared_ptr<KWHint> hint);
  void addGuide(std::shared_ptr<KWGuide> guide);

  // Null for a background layer (backgrounds have no background).
  std::shared_ptr<KWBackgroundLayer> background() const { return background_; }
  virtual void setBackground(std::shared_ptr<KWBackgroundLayer> background);
  std::shared_ptr<KWBackgroundImage> backgroundImage() const { return backgroundImage_; }
  void setBackgroundImage(std::shared_ptr<KWBackgroundImage> image);

  // --- Geometry
  // Exact bounds of closed and open outlines, components included; zero for an empty layer.
  KWRect bounds() const;
  double LSB() const;
  double RSB() const;
  // Closed outlines (paths and resolved components) and open paths.
  KWBezierPath drawBezierPath() const;
  KWBezierPath drawOpenBezierPath() const;
  void appendOutline(KWBezierPath& closed, KWBezierPath& open,
                     std::vector<const KWLayer*>& resolving) const;
  // One token per shape: "P<node count>" (closed) or "P<node count>o" (open), "C<glyph name>",
  // each followed by ";". Equal texts mean the same shapes in the same order and node counts.
  std::string compareString() const;
  // Width and vertical metrics from the layer's master; zeros (but width) when detached.
  KWGlyphMetrics glyphMetrics() const;

  // A copy of the whole layer. The model keeps no selection, so `selection` selects nothing
  // less; `thin` is accepted for callers that ask for a light copy and copies everything too.
  std::shared_ptr<KWLayer> copyThin(bool thin, bool selection) const;

  void setNilValueForKey(std::string_view key) override;
  std::string description() const override;

  // --- Plain fields
  std::string layerId;
  std::string associatedMasterId;
  std::string name;
  double width = 0;
  double vertWidth = 0;
  std::optional<KWColor> color;
  int64_t colorIndex = KWNotFound; // KWNotFound: no colour
  bool locked = false;
  std::string leftMetricsKey, widthMetricsKey, rightMetricsKey;
  std::string topMetricsKey, vertWidthMetricsKey, bottomMetricsKey;
  Value userData;      // dictionary or absent
  Value attributes;    // dictionary or absent
  Value partSelection; // dictionary or absent

protected:
  // The stored fields in written order; a background layer has no background.
  static std::vector<KWField> storedFields(bool withBackground);
  static void addDerivedProperties(KWPropertyTable& table);
  void attach(KWObject& child, bool attached);

private:
  KWParentLink<KWGlyph> glyph_;
  std::vector<std::shared_ptr<KWShape>> shapes_;
  std::vector<std::shared_ptr<KWAnchor>> anchors_;
  std::vector<std::shared_ptr<KWAnnotation>> annotations_;
  std::vector<std::shared_ptr<KWHint>> hints_;
  std::vector<std::shared_ptr<KWGuide>> guides_;
  std::shared_ptr<KWBackgroundLayer> background_;
  std::shared_ptr<KWBackgroundImage> backgroundImage_;
};

} // namespace kw

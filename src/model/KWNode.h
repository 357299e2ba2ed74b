#pragma once
// One point of a path. Paths store their points compactly as KWNodeData (fonts hold millions of
// them); a KWNode object is made on demand when a node is read by key or through `nodes`, and is a
// snapshot: edit a path's points through the path (its `nodes` list proxy or `nodeData()`).

#include "model/KWElement.h"
#include "model/KWModelClass.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kw {

class KWPath;

enum class KWNodeType : uint8_t { Line, Curve, OffCurve, QCurve };

// "line", "curve", "offcurve", "qcurve".
const char* KWNodeTypeName(KWNodeType type);
// Unknown names read as a line.
KWNodeType KWNodeTypeFromName(std::string_view name);

struct KWNodeData {
  double x = 0;
  double y = 0;
  KWNodeType type = KWNodeType::Line;
  bool smooth = false;
  bool operator==(const KWNodeData&) const = default;
  bool isOnCurve() const { return type != KWNodeType::OffCurve; }
};

class KWNode : public KWElement {
  KW_MODEL_CLASS()
public:
  KWNode() = default;
  explicit KWNode(KWNodeData data) : data(data) {}

  KWPoint position() const { return {data.x, data.y}; }
  // "line 120 40", "curve 10.5 -3 smooth", "offcurve 0 0": type, x, y in shortest form.
  std::string elementString() const;
  std::shared_ptr<KWPath> path() const { return path_.lock(); }
  void setPath(const std::shared_ptr<KWPath>& path) { path_ = path; }

  bool isEqual(const KWObject& other) const override;
  std::string description() const override;

  KWNodeData data;

private:
  KWParentLink<KWPath> path_;
};

} // namespace kw

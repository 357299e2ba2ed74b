/*
 * Maps node types to and from their names and exposes a KWNode's data to key access. Position,
 * type and smooth read and write the node's own KWNodeData; elementString and path are read-only.
 * Copy and equality work on that data only, so the parent path link is neither copied nor
 * compared.
 */
#include "model/KWNode.h"

#include "model/KWNumberFormat.h"
#include "model/KWPath.h"
#include "model/KWPropertyBuilders.h"

namespace kw {

const char* KWNodeTypeName(KWNodeType type) {
  switch (type) {
  case KWNodeType::Line:
    return "line";
  case KWNodeType::Curve:
    return "curve";
  case KWNodeType::OffCurve:
    return "offcurve";
  case KWNodeType::QCurve:
    return "qcurve";
  }
  // Reached only for a value outside the four enumerators, which then reads as a line.
  return "line";
}

KWNodeType KWNodeTypeFromName(std::string_view name) {
  if (name == "curve")
    return KWNodeType::Curve;
  if (name == "offcurve")
    return KWNodeType::OffCurve;
  if (name == "qcurve")
    return KWNodeType::QCurve;
  return KWNodeType::Line;
}

const KWClassInfo& KWNode::staticClassInfo() {
  static const KWPropertyTable table = [] {
    KWPropertyTable t;
    t.add("position", kwAccessor<KWNode>([](const KWNode& n) { return n.position(); },
                                         [](KWNode& n, const Value& v) {
                                           // Only x and y change; type and smooth keep their
                                           // values.
                                           KWPoint p = v.pointValue();
                                           n.data.x = p.x;
                                           n.data.y = p.y;
                                         }));
    t.add("type", kwAccessor<KWNode>(
                      [](const KWNode& n) { return std::string(KWNodeTypeName(n.data.type)); },
                      [](KWNode& n, const Value& v) {
                        // A number keeps its low two bits: 5 & 3 = 1 gives Curve, so a number
                        // outside 0 to 3 still lands on one of the four types.
                        n.data.type = v.isNumber() ? KWNodeType(v.integerValue() & 3)
                                                   : KWNodeTypeFromName(v.stringValue());
                      }));
    t.add("smooth",
          kwAccessor<KWNode>([](const KWNode& n) { return n.data.smooth; },
                             [](KWNode& n, const Value& v) { n.data.smooth = v.boolValue(); }));
    t.add("elementString", kwDerived<KWNode>([](const KWNode& n) { return n.elementString(); }));
    t.add("path", kwDerived<KWNode>([](const KWNode& n) { return n.path(); }));
    return t;
  }();
  static const KWClassInfo info{"KWNode", &KWElement::staticClassInfo(), &table};
  return info;
}

KWObjectRef KWNode::copy() const {
  return std::make_shared<KWNode>(data);
}

std::string KWNode::elementString() const {
  std::string s = KWNodeTypeName(data.type);
  s += ' ';
  s += KWNumberToShortestString(data.x);
  s += ' ';
  s += KWNumberToShortestString(data.y);
  if (data.smooth)
    s += " smooth";
  return s;
}

bool KWNode::isEqual(const KWObject& other) const {
  // Compares class-info addresses, so a node never equals an object of another class; only the
  // node data is then compared.
  if (&other.classInfo() != &staticClassInfo())
    return false;
  return data == static_cast<const KWNode&>(other).data;
}

std::string KWNode::description() const {
  return "<KWNode " + elementString() + ">";
}

} // namespace kw

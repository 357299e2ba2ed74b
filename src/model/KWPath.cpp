/*
 * Builds the class description for KWPath and turns its stored nodes into drawing elements. The
 * custom `nodes` property wraps each KWNodeData in a fresh KWNode on reading. On writing it
 * unwraps KWNode values and skips anything else, and its equality compares the stored data
 * directly. appendTo walks the contour from the first on-curve node, gathering off-curve points
 * until the next on-curve node and handing them to segment, which picks a line, a cubic or a
 * quadratic spline. bounds, appendOutline and the derived keys all go through appendTo.
 */
#include "model/KWPath.h"

#include "model/KWField.h"

namespace kw {
namespace {

KWPoint pointOf(const KWNodeData& n) {
  return {n.x, n.y};
}
KWPoint midpoint(KWPoint a, KWPoint b) {
  return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// Emits one quadratic per off-curve point, each ending at the midpoint to the next one and the
// last ending at `end`. For A, B, C and end E: quad(A, mid(A,B)), quad(B, mid(B,C)), quad(C, E).
// `offs` must not be empty.
void quadSpline(KWBezierPath& out, const std::vector<KWPoint>& offs, size_t from, KWPoint end) {
  for (size_t j = from; j + 1 < offs.size(); ++j)
    out.quadTo(offs[j], midpoint(offs[j], offs[j + 1]));
  out.quadTo(offs.back(), end);
}

// One segment ending in the on-curve node `end` after the off-curve points `offs`.
void segment(KWBezierPath& out, const KWNodeData& end, const std::vector<KWPoint>& offs) {
  KWPoint p = pointOf(end);
  if (offs.empty()) {
    out.lineTo(p);
  } else if (end.type == KWNodeType::QCurve || offs.size() == 1 || offs.size() > 2) {
    quadSpline(out, offs, 0, p);
  } else {
    out.curveTo(offs[0], offs[1], p);
  }
}

Value nodeValue(const KWPath& path, size_t i) {
  return path.objectInNodesAtIndex(i);
}

// Sets *ok only when the value holds a KWNode, so writers can drop other elements instead of
// storing a default node.
KWNodeData nodeDataOf(const Value& v, bool* ok) {
  auto node = v.objectAs<KWNode>();
  *ok = node != nullptr;
  return node ? node->data : KWNodeData{};
}

} // namespace

const KWClassInfo& KWPath::staticClassInfo() {
  static const KWRecordFields record = [] {
    KWProperty nodes;
    nodes.get = [](const KWObject& o) {
      const auto& path = static_cast<const KWPath&>(o);
      Value::List list;
      list.reserve(path.nodes.size());
      for (size_t i = 0; i < path.nodes.size(); ++i)
        list.push_back(nodeValue(path, i));
      return Value(std::move(list));
    };
    nodes.set = [](KWObject& o, const Value& v) {
      auto& path = static_cast<KWPath&>(o);
      // The whole list is replaced; elements that are not KWNode objects are dropped, so the new
      // count can be smaller than the input list's.
      path.nodes.clear();
      for (const Value& e : v.listValue()) {
        bool ok;
        KWNodeData d = nodeDataOf(e, &ok);
        if (ok)
          path.nodes.push_back(d);
      }
    };
    nodes.count = [](const KWObject& o) { return static_cast<const KWPath&>(o).nodes.size(); };
    nodes.objectAt = [](const KWObject& o, size_t i) {
      return nodeValue(static_cast<const KWPath&>(o), i);
    };
    nodes.insertAt = [](KWObject& o, const Value& v, size_t i) {
      auto& path = static_cast<KWPath&>(o);
      bool ok;
      KWNodeData d = nodeDataOf(v, &ok);
      if (ok)
        path.nodes.insert(path.nodes.begin() + std::min(i, path.nodes.size()), d);
    };
    nodes.removeAt = [](KWObject& o, size_t i) {
      auto& path = static_cast<KWPath&>(o);
      if (i < path.nodes.size())
        path.nodes.erase(path.nodes.begin() + i);
    };
    nodes.replaceAt = [](KWObject& o, size_t i, const Value& v) {
      auto& path = static_cast<KWPath&>(o);
      bool ok;
      KWNodeData d = nodeDataOf(v, &ok);
      if (ok && i < path.nodes.size())
        path.nodes[i] = d;
    };
    KWField nodesField = kwCustom("nodes", std::move(nodes), KWFieldAlways);
    // Compares the raw node data, so equality needs no KWNode objects built through the getter.
    nodesField.equal = [](const KWObject& a, const KWObject& b) {
      return static_cast<const KWPath&>(a).nodes == static_cast<const KWPath&>(b).nodes;
    };
    auto r = kwRecord<KWPath>("path", KWRecordLayout::Block,
                              {
                                  kwValue<&KWPath::closed>("closed"),
                                  kwValue<&KWPath::locked>("locked"),
                                  kwValue<&KWPath::attributes>("attributes"),
                                  std::move(nodesField),
                              });
    r.properties.add("countOfNodes",
                     kwDerived<KWPath>([](const KWPath& p) { return p.nodes.size(); }));
    r.properties.add("position", kwDerived<KWPath>([](const KWPath& p) { return p.position(); }));
    r.properties.add("bounds", kwDerived<KWPath>([](const KWPath& p) { return p.bounds(); }));
    return r;
  }();
  static const KWClassInfo info{"KWPath", &KWShape::staticClassInfo(), &record.properties, &record};
  return info;
}

KWObjectRef KWPath::copy() const {
  return kwCopy(*this);
}

std::shared_ptr<KWNode> KWPath::objectInNodesAtIndex(size_t index) const {
  if (index >= nodes.size())
    return nullptr;
  auto node = std::make_shared<KWNode>(nodes[index]);
  // kwSelf gives null when no shared pointer owns this path, and the node's path link is then null
  // too; the const cast lets a const path hand out a writable link.
  auto self = kwSelf(this);
  node->setPath(std::const_pointer_cast<KWPath>(self));
  node->setLayer(layer());
  return node;
}

void KWPath::appendTo(KWBezierPath& out) const {
  const size_t n = nodes.size();
  if (n == 0)
    return;
  // start stays n when no node is on-curve, which marks the off-curve-only case below.
  size_t start = n;
  for (size_t i = 0; i < n; ++i)
    if (nodes[i].isOnCurve()) {
      start = i;
      break;
    }
  std::vector<KWPoint> offs;
  if (start == n) {
    // Only off-curve points: a closed quadratic contour, or nothing to draw when open.
    if (!closed)
      return;
    for (const auto& node : nodes)
      offs.push_back(pointOf(node));
    // The curve starts at the implied point between the last and first off-curve points, and
    // appending the first point again lets the loop close back to it. For A, B, C: move to
    // mid(C,A), then quad(A, mid(A,B)), quad(B, mid(B,C)), quad(C, mid(C,A)).
    KWPoint first = midpoint(offs.back(), offs.front());
    out.moveTo(first);
    offs.push_back(offs.front());
    for (size_t j = 0; j + 1 < offs.size(); ++j)
      out.quadTo(offs[j], midpoint(offs[j], offs[j + 1]));
    out.close();
    return;
  }
  out.moveTo(pointOf(nodes[start]));
  // A closed path visits every node and comes back to start. An open one visits only the nodes
  // after start, so off-curve nodes before the first on-curve node, or after the last one, draw
  // nothing.
  size_t steps = closed ? n : n - start;
  // With closed nodes [off P, on Q, off R]: start is 1, k=1 collects R, k=2 collects P, k=3 wraps
  // to Q and draws a segment through R and P ending at Q.
  for (size_t k = 1; k < steps || (closed && k == steps); ++k) {
    const KWNodeData& node = nodes[(start + k) % n];
    if (!node.isOnCurve()) {
      offs.push_back(pointOf(node));
      continue;
    }
    segment(out, node, offs);
    offs.clear();
  }
  if (closed)
    out.close();
}

void KWPath::appendOutline(KWBezierPath& closedOut, KWBezierPath& openOut,
                           std::vector<const KWLayer*>&) const {
  // Closed and open contours go to separate outputs; a path does not use `resolving`.
  appendTo(closed ? closedOut : openOut);
}

KWRect KWPath::bounds() const {
  KWBezierPath path;
  appendTo(path);
  // Bounds come from the drawn elements, so an open path made only of off-curve points contributes
  // nothing to them.
  return path.bounds();
}

std::string KWPath::description() const {
  return "<KWPath " + std::to_string(nodes.size()) + " nodes " + (closed ? "closed>" : "open>");
}

} // namespace kw

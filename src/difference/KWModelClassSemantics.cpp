/*
 * Gives the difference code per-class behaviour for model objects. For each class it can supply an
 * equality test, a similarity test that tells which objects of two versions correspond, a display
 * text for rows, and a group title. A table built once, keyed by the address of each class's class
 * info, holds these entries. kwClassSemanticsFor returns null for a class that has no entry, and
 * its lookup matches only the exact class, not a base class. The helpers at the top format
 * numbers, cut UTF-8 text and print index paths for the display functions. Every function reached
 * through the table downcasts its arguments without a check, trusting the table's key.
 */
#include "difference/KWModelClassSemantics.h"

#include "base/KWLocalization.h"
#include "difference/KWModelSemantics.h"
#include "difference/KWRowKind.h"
#include "model/KWAlignmentZone.h"
#include "model/KWAnchor.h"
#include "model/KWAnnotation.h"
#include "model/KWAxis.h"
#include "model/KWBackgroundImage.h"
#include "model/KWBackgroundLayer.h"
#include "model/KWClass.h"
#include "model/KWComparePoint.h"
#include "model/KWComponent.h"
#include "model/KWCustomParameter.h"
#include "model/KWFeature.h"
#include "model/KWFeaturePrefix.h"
#include "model/KWFont.h"
#include "model/KWFontInfoValueLocalized.h"
#include "model/KWFontInfoValueSingle.h"
#include "model/KWFontMaster.h"
#include "model/KWGlyph.h"
#include "model/KWGuide.h"
#include "model/KWHint.h"
#include "model/KWInfoValue.h"
#include "model/KWInstance.h"
#include "model/KWLayer.h"
#include "model/KWLocalizedValue.h"
#include "model/KWMetric.h"
#include "model/KWMetricValue.h"
#include "model/KWNode.h"
#include "model/KWNumberFormat.h"
#include "model/KWPartProperty.h"
#include "model/KWPath.h"
#include "model/KWTTStem.h"
#include "model/KWTolerances.h"
#include "model/KWTransformableElement.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <unicode/unistr.h>
#include <unordered_map>

namespace kw {
namespace {

// ---- Helpers

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Formats into a 512-byte stack buffer first. A longer result is sized from vsnprintf's returned
// length and formatted again with a fresh va_start, since the va_list cannot be reused after
// va_end. An encoding error, a negative length, gives an empty string.
std::string format(const char* fmt, ...) {
  char buffer[512];
  va_list args;
  va_start(args, fmt);
  int length = std::vsnprintf(buffer, sizeof buffer, fmt, args);
  va_end(args);
  if (length < 0)
    return {};
  if (size_t(length) < sizeof buffer)
    return std::string(buffer, size_t(length));
  // One extra byte holds the terminating NUL that vsnprintf writes; the resize then drops it.
  std::string text(size_t(length) + 1, '\0');
  va_start(args, fmt);
  std::vsnprintf(text.data(), text.size(), fmt, args);
  va_end(args);
  text.resize(size_t(length));
  return text;
}

template <class T>
const T& as(const KWObject& object) {
  return static_cast<const T&>(object);
}

// The bound is inclusive, and a NaN on either side is never within any tolerance.
bool within(double a, double b, double tolerance) {
  return std::fabs(a - b) <= tolerance;
}

// Nil-safe equality of two owned objects (null is absent).
template <class T>
bool sameObject(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) {
  // Two nulls count as equal; a null against an object counts as different.
  if (!a || !b)
    return !a && !b;
  return kwIsEqual(*a, *b);
}

template <class T>
bool sameObjects(const std::vector<std::shared_ptr<T>>& a,
                 const std::vector<std::shared_ptr<T>>& b) {
  // Lists are equal only with the same length and equal objects at each position, so order
  // matters.
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!sameObject(a[i], b[i]))
      return false;
  return true;
}

const char* hv(bool horizontal) {
  return horizontal ? "h" : "v";
}

std::string dec(double value, int most, int least) {
  return KWFloatToStringWithPrecisionMin(value, most, least);
}

// The first `count` characters (code points) of UTF-8 text.
std::string prefixCharacters(const std::string& text, size_t count) {
  // Code points are counted by their lead bytes, those not of the form 10xxxxxx, and the text is
  // cut just before lead byte number count+1. For example, "aéb" with count 2 returns "aé", three
  // bytes. Text with count or fewer characters comes back whole.
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (characters == count)
        return text.substr(0, i);
      ++characters;
    }
  }
  return text;
}

size_t characterCount(const std::string& text) {
  size_t characters = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
      ++characters;
  return characters;
}

std::string upperCase(const std::string& text) {
  std::string out;
  icu::UnicodeString::fromUTF8(text).toUpper().toUTF8String(out);
  return out;
}

// An index path position; the not-found value beyond its end.
long long position(const std::vector<int64_t>& path, size_t index) {
  // A path too short for the asked position yields KWNotFound, so a one-element path {3} prints as
  // [3, followed by the KWNotFound value.
  return index < path.size() ? static_cast<long long>(path[index]) : KWNotFound;
}

std::string pathPair(const std::vector<int64_t>& path) {
  return format("[%lld,%lld]", position(path, 0), position(path, 1));
}

std::string indexPathDescription(const std::vector<int64_t>& path) {
  // An empty index path prints as "(null)", and a longer one as "{1, 2}".
  if (path.empty())
    return "(null)";
  std::string text = "{";
  for (size_t i = 0; i < path.size(); ++i)
    text += (i ? ", " : "") + std::to_string(path[i]);
  return text + "}";
}

// A null object gives "(null)", an absent name gives an empty text, and a non-string name gives
// its description.
std::string objectName(const KWObjectRef& object) {
  if (!object)
    return "(null)";
  Value name = object->valueForKey("name");
  return name.isString() ? name.stringValue() : name.isAbsent() ? "" : name.description();
}

// The text a transformable element adds after its name.
std::string transformText(const KWTransformableElement& e) {
  std::string text;
  // Each part appears only when it departs from zero: offset and scale are checked with
  // KWComparePoint against (0,0), while angle and the slants need to exceed 0.01.
  if (!KWComparePoint(e.offset, KWPoint{0, 0}))
    text += " pos:" + dec(e.offset.x, 4, 0) + " " + dec(e.offset.y, 4, 0);
  if (!KWComparePoint(e.scale, KWPoint{0, 0}))
    text += " scale:" + dec(e.scale.x, 4, 0) + " " + dec(e.scale.y, 4, 0);
  if (std::fabs(e.angle) > 0.01)
    text += " angle:" + dec(e.angle, 4, 0) + "°";
  if (std::fabs(e.slantHorizontal) > 0.01)
    text += " slantH:" + dec(e.slantHorizontal, 4, 0);
  if (std::fabs(e.slantVertical) > 0.01)
    text += " slantV:" + dec(e.slantVertical, 4, 0);
  return text;
}

std::string codeText(const std::string& label, bool automatic, const std::string& code) {
  std::string text = label + ": ";
  if (automatic)
    return text + "(auto)";
  // Code longer than 300 code points is cut to the first 300 before its line feeds are replaced,
  // so a row stays short.
  std::string shown = characterCount(code) > 300 ? prefixCharacters(code, 300) : code;
  return text + kwReplaceLineFeeds(shown);
}

// ---- Layers

bool layerEqual(const KWObject& receiver, const KWObject& other) {
  // Counts are checked before the element-wise comparisons, so layers whose counts differ fail
  // without comparing any elements.
  const auto& a = as<KWLayer>(receiver);
  const auto& b = as<KWLayer>(other);
  // Exact widths: a layer whose width moved at all has changed. Ids, colour, guides, user data
  // and metrics keys are compared key by key elsewhere.
  return a.width == b.width && a.vertWidth == b.vertWidth && a.locked == b.locked &&
         a.countOfPaths() == b.countOfPaths() && a.countOfComponents() == b.countOfComponents() &&
         a.countOfAnchors() == b.countOfAnchors() &&
         a.countOfAnnotations() == b.countOfAnnotations() && a.countOfHints() == b.countOfHints() &&
         sameObjects(a.shapes(), b.shapes()) && sameObjects(a.anchors(), b.anchors()) &&
         sameObjects(a.annotations(), b.annotations()) && sameObjects(a.hints(), b.hints()) &&
         a.name == b.name && sameObject(a.background(), b.background());
}

bool layerSimilar(const KWObject& receiver, const KWObject& other) {
  const auto& a = as<KWLayer>(receiver);
  const auto& b = as<KWLayer>(other);
  // Layers correspond when they share a non-empty name or the same layer id, so two unnamed layers
  // correspond only by id.
  return (!a.name.empty() && a.name == b.name) || a.layerId == b.layerId;
}

std::optional<std::string> layerDisplay(const KWObject& object) {
  const auto& layer = as<KWLayer>(object);
  // An unnamed layer is shown as KWValueNotApplicable rather than as an empty text.
  return layer.name.empty() ? std::string(KWValueNotApplicable) : layer.name;
}

bool backgroundEqual(const KWObject& receiver, const KWObject& other) {
  const auto& a = as<KWLayer>(receiver);
  const auto& b = as<KWLayer>(other);
  // A background layer is compared on its contents only; width, name and lock state play no part.
  return a.countOfPaths() == b.countOfPaths() && a.countOfComponents() == b.countOfComponents() &&
         a.countOfAnchors() == b.countOfAnchors() &&
         a.countOfAnnotations() == b.countOfAnnotations() && a.countOfHints() == b.countOfHints() &&
         sameObjects(a.paths(), b.paths()) && sameObjects(a.components(), b.components()) &&
         sameObjects(a.anchors(), b.anchors()) && sameObjects(a.annotations(), b.annotations()) &&
         sameObjects(a.hints(), b.hints());
}

// ---- Shapes and elements

std::optional<std::string> anchorDisplay(const KWObject& object) {
  const auto& anchor = as<KWAnchor>(object);
  return anchor.name + " pos:" + KWFloatToString(anchor.position.x) + " " +
         KWFloatToString(anchor.position.y);
}

// Its text when it has one (a note), else its kind by number; then where it sits, as for anchors.
std::optional<std::string> annotationDisplay(const KWObject& object) {
  const auto& annotation = as<KWAnnotation>(object);
  // An annotation without text is shown by its type number, for example "type 2"; one with text is
  // shown in quotes.
  std::string text = annotation.text.empty()
                         ? format("type %lld", static_cast<long long>(annotation.type))
                         : "\"" + annotation.text + "\"";
  text += " pos:" + KWFloatToString(annotation.position.x) + " " +
          KWFloatToString(annotation.position.y);
  // Angle and width are added only when they are non-zero.
  if (annotation.angle != 0)
    text += " angle:" + KWFloatToString(annotation.angle);
  if (annotation.width != 0)
    text += " width:" + KWFloatToString(annotation.width);
  return text;
}

std::optional<std::string> transformableDisplay(const KWObject& object) {
  return transformText(as<KWTransformableElement>(object));
}

int64_t indexInLayer(const KWShape& shape) {
  auto layer = shape.layer();
  // A shape that belongs to no layer reports KWNotFound as its index.
  return layer ? layer->indexOfObjectInShapes(&shape) : KWNotFound;
}

std::optional<std::string> componentDisplay(const KWObject& object) {
  const auto& component = as<KWComponent>(object);
  std::string text = component.componentName + transformText(component);
  if (!component.anchor.empty())
    text += " ⚓:" + component.anchor;
  if (component.locked)
    text += " 🔒";
  return text;
}

std::optional<std::string> componentGroupTitle(const KWObject& object) {
  const auto& component = as<KWComponent>(object);
  // This gives, for example, "COMPONENT (A) (2)" for a component of glyph A that sits at index 2
  // of its layer's shapes.
  return format("%s (%s) (%lld)", upperCase(KWLocalizedString("Component")).c_str(),
                component.componentName.c_str(), static_cast<long long>(indexInLayer(component)));
}

std::optional<std::string> pathDisplay(const KWObject& object) {
  const auto& path = as<KWPath>(object);
  return format("%zu nodes, %s", path.countOfNodes(), path.closed ? "closed" : "open");
}

std::optional<std::string> pathGroupTitle(const KWObject& object) {
  return format("%s (%lld)", upperCase(KWLocalizedString("Path")).c_str(),
                static_cast<long long>(indexInLayer(as<KWPath>(object))));
}

std::optional<std::string> nodeDisplay(const KWObject& object) {
  std::string text;
  // The node's element string is lower-cased byte by byte, which changes ASCII letters only. Then
  // each two-character backslash-n sequence is dropped. A real line-feed character is kept.
  for (char c : as<KWNode>(object).elementString())
    text += char(std::tolower(static_cast<unsigned char>(c)));
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

std::optional<std::string> backgroundImageDisplay(const KWObject& object) {
  const auto& image = as<KWBackgroundImage>(object);
  // Only the file name after the last '/' is shown, or the whole path when it has no slash.
  size_t slash = image.imagePath.find_last_of('/');
  std::string text =
      slash == std::string::npos ? image.imagePath : image.imagePath.substr(slash + 1);
  text += transformText(image);
  if (image.locked)
    text += " locked";
  // The alpha is shown only when it is not 50.
  if (image.alpha != 50)
    text += format(" alpha:%lld", static_cast<long long>(image.alpha));
  return text;
}

// ---- Guides

bool guideEqual(const KWObject& receiver, const KWObject& other) {
  const auto& a = as<KWGuide>(receiver);
  const auto& b = as<KWGuide>(other);
  // Position goes through KWComparePoint and the angle may differ by up to KWFineTolerance; every
  // other field must be exactly equal.
  return KWComparePoint(a.position, b.position) && a.orientation == b.orientation &&
         a.locked == b.locked && a.showMeasurement == b.showMeasurement &&
         within(a.angle, b.angle, KWFineTolerance) && a.name == b.name && a.filter == b.filter;
}

std::optional<std::string> guideDisplay(const KWObject& object) {
  const auto& guide = as<KWGuide>(object);
  std::string text = "pos:" + dec(guide.position.x, 2, 0) + " " + dec(guide.position.y, 2, 0);
  if (std::fabs(guide.angle) > KWFineTolerance)
    text += format(", %.2f°", guide.angle);
  // Orientation 0 adds nothing, 1 adds " >", 2 adds " |", and any other value adds " ?".
  switch (guide.orientation) {
  case 0:
    break;
  case 1:
    text += " >";
    break;
  case 2:
    text += " |";
    break;
  default:
    text += " ?";
  }
  if (!guide.name.empty())
    text += " name:" + guide.name;
  if (!guide.filter.empty())
    text += " filter:" + guide.filter;
  if (guide.locked)
    text += " 🔒";
  if (guide.showMeasurement)
    text += " 📏";
  return text;
}

// ---- Hints

bool hintEqual(const KWObject& receiver, const KWObject& other) {
  const auto& a = as<KWHint>(receiver);
  const auto& b = as<KWHint>(other);
  // Hints of different types or directions are never equal; the type then chooses which fields
  // count.
  if (a.type != b.type || a.horizontal != b.horizontal)
    return false;
  switch (a.type) {
  case -1:
  case 1:
    // The receiver decides the rule: if it has an origin index, only the indices are compared, and
    // otherwise the origins are compared within KWFineTolerance.
    if (!a.originIndex.empty())
      return a.originIndex == b.originIndex;
    return within(a.origin, b.origin, KWFineTolerance);
  case 0:
    // A stem whose receiver has both indices compares the indices; otherwise it compares origin
    // and width within KWFineTolerance.
    if (!a.originIndex.empty() && !a.targetIndex.empty())
      return a.originIndex == b.originIndex && a.targetIndex == b.targetIndex;
    return within(a.origin, b.origin, KWFineTolerance) && within(a.width, b.width, KWFineTolerance);
  case 3:
    return a.originIndex == b.originIndex && a.stem == b.stem && a.options == b.options;
  case 4:
    return a.stem == b.stem && a.originIndex == b.originIndex && a.targetIndex == b.targetIndex &&
           a.options == b.options;
  case 5:
    return a.originIndex == b.originIndex && a.targetIndex == b.targetIndex &&
           a.options == b.options;
  case 6:
    return a.originIndex == b.originIndex && a.targetIndex == b.targetIndex &&
           a.otherIndex1 == b.otherIndex1 && a.options == b.options;
  case 8:
    return a.originIndex == b.originIndex && a.targetIndex == b.targetIndex &&
           a.otherIndex1 == b.otherIndex1 && a.otherIndex2 == b.otherIndex2 && a.stem == b.stem &&
           a.options == b.options;
  case 9:
    // The settings dictionary is compared as a whole through kwIsEqual.
    return a.originIndex == b.originIndex && kwIsEqual(a.settings, b.settings);
  case 16:
  case 17:
    return a.originIndex == b.originIndex && a.name == b.name && KWComparePoint(a.scale, b.scale) &&
           a.options == b.options;
  default:
    // A kind without its own rule: equal when everything stored is equal, so that an
    // unchanged hint is never shown as a change.
    return a.name == b.name && a.originIndex == b.originIndex && a.targetIndex == b.targetIndex &&
           a.otherIndex1 == b.otherIndex1 && a.otherIndex2 == b.otherIndex2 &&
           a.origin == b.origin && a.width == b.width && a.stem == b.stem &&
           a.options == b.options && a.scale == b.scale && kwIsEqual(a.settings, b.settings);
  }
}

bool hintSimilar(const KWObject& receiver, const KWObject& other) {
  const auto& a = as<KWHint>(receiver);
  const auto& b = as<KWHint>(other);
  // Only type and direction are needed, so any two hints of one type and direction may be matched
  // as counterparts.
  return a.type == b.type && a.horizontal == b.horizontal;
}

std::optional<std::string> hintDisplay(const KWObject& object) {
  const auto& h = as<KWHint>(object);
  const std::string stem =
      h.stem == KWNotFound ? std::string() : format(" stem:%lld", static_cast<long long>(h.stem));
  const std::string origin = pathPair(h.originIndex);
  const std::string target = pathPair(h.targetIndex);
  switch (h.type) {
  case -1:
  case 1:
    return format("Ghost %s %s", h.type == -1 ? "top" : "bottom", origin.c_str());
  case 0:
    if (!h.originIndex.empty() && !h.targetIndex.empty())
      return format("Stem %s %s > %s", hv(h.horizontal), origin.c_str(), target.c_str());
    return format("Stem %s {%g,%g}", hv(h.horizontal), h.origin, h.width);
  case 3:
    return format("TTSnap %s %s%s", hv(h.horizontal), origin.c_str(), stem.c_str());
  case 4:
    return format("TTStem %s %s > %s%s", hv(h.horizontal), origin.c_str(), target.c_str(),
                  stem.c_str());
  case 5:
    return format("TTShift %s %s > %s", hv(h.horizontal), origin.c_str(), target.c_str());
  case 6:
    return format("TTInter %s %s + %s = %s", hv(h.horizontal), origin.c_str(), target.c_str(),
                  pathPair(h.otherIndex1).c_str());
  case 8:
    return format("TTDiagonal %s-%s %s-%s", origin.c_str(), target.c_str(),
                  pathPair(h.otherIndex1).c_str(), pathPair(h.otherIndex2).c_str());
  case 9: {
    std::string deltas;
    const Value* entry = h.settings.valueForDictionaryKey("deltaV");
    // A missing "deltaV" entry shows as "(null)". Line feeds and spaces are stripped from the
    // description so it fits on one row.
    for (char c : entry ? entry->description() : std::string("(null)"))
      if (c != '\n' && c != ' ')
        deltas += c;
    return format("TTDelta %s %s", origin.c_str(), deltas.c_str());
  }
  case 16:
  case 17: {
    // A hint without an origin index shows "[-1,-1]" for its place.
    std::string at = h.originIndex.empty() ? std::string("[-1,-1]") : origin;
    // When options is 3 the x part reads "fit". Otherwise both factors are shown times 100 with
    // one decimal, and the format string adds the percent sign after y.
    std::string x = h.options == 3 ? std::string("fit")
                                   : KWFloatToStringWithPrecision(h.scale.x * 100, 1) + "%";
    std::string y = KWFloatToStringWithPrecision(h.scale.y * 100, 1);
    return format("%s:%s %s {%s, %s%%}", h.type == 16 ? "Corner" : "Cap", h.name.c_str(),
                  at.c_str(), x.c_str(), y.c_str());
  }
  default:
    // For a type without its own text: index paths when either is set, else origin and width with
    // two decimals.
    if (!h.originIndex.empty() || !h.targetIndex.empty())
      return format("%s %s %s", hv(h.horizontal), indexPathDescription(h.originIndex).c_str(),
                    indexPathDescription(h.targetIndex).c_str());
    return format("%s %.2f %.2f", hv(h.horizontal), h.origin, h.width);
  }
}

// ---- Features, classes, parameters, instances

bool featureEqual(const KWObject& receiver, const KWObject& other) {
  const auto& a = as<KWFeature>(receiver);
  const auto& b = as<KWFeature>(other);
  // Labels too: a feature whose labels alone changed would otherwise never show the change.
  return a.tag == b.tag && a.automatic == b.automatic && a.code == b.code && a.notes == b.notes &&
         a.disabled == b.disabled && kwIsEqual(a.labels, b.labels);
}

bool featureSimilar(const KWObject& receiver, const KWObject& other) {
  // Features correspond by tag alone, so a feature whose code changed still pairs with its old
  // self.
  return as<KWFeature>(receiver).tag == as<KWFeature>(other).tag;
}

std::optional<std::string> featureDisplay(const KWObject& object) {
  const auto& feature = as<KWFeature>(object);
  return codeText(feature.tag, feature.automatic, feature.code);
}

std::optional<std::string> classDisplay(const KWObject& object) {
  const auto& cls = as<KWClass>(object);
  return codeText(cls.name, cls.automatic, cls.code);
}

// Shown as a class is: without a text of its own a prefix would show its memory address, which
// differs between two readings of the same file, so its row could never be found again.
std::optional<std::string> prefixDisplay(const KWObject& object) {
  const auto& prefix = as<KWFeaturePrefix>(object);
  return codeText(prefix.name, prefix.automatic, prefix.code);
}

bool parameterSimilar(const KWObject& receiver, const KWObject& other) {
  return as<KWCustomParameter>(receiver).name == as<KWCustomParameter>(other).name;
}

std::string plainText(const Value& value) {
  return value.isString() ? value.stringValue() : value.description();
}

std::optional<std::string> parameterDisplay(const KWObject& object) {
  const auto& parameter = as<KWCustomParameter>(object);
  const Value& value = parameter.value;
  std::string text;
  if (value.isList()) {
    const Value::List& list = value.listValue();
    bool first = true;
    auto append = [&](const std::string& part) {
      if (!first)
        text += ", ";
      first = false;
      text += part;
    };
    // When the first element is a dictionary, every dictionary element contributes its key:value
    // pairs and other elements are skipped. So [{a:1},{b:2}] for parameter P shows as "P: a:1,
    // b:2". Any other list shows its elements joined with ", ".
    if (!list.empty() && list.front().isDictionary()) {
      for (const Value& element : list)
        if (element.isDictionary())
          for (const auto& [key, entry] : element.dictionaryValue())
            append(key + ":" + plainText(entry));
    } else {
      for (const Value& element : list)
        append(plainText(element));
    }
  } else {
    text = plainText(value);
  }
  return parameter.name + ": " + text;
}

bool instanceSimilar(const KWObject& receiver, const KWObject& other) {
  const auto& a = as<KWInstance>(receiver);
  const auto& b = as<KWInstance>(other);
  // A shared non-empty name is enough for instances to correspond.
  if (!a.name.empty() && a.name == b.name)
    return true;
  // Otherwise every axis value of the receiver must exist in the other instance, non-null, and lie
  // less than 1.0 away. A null receiver value counts as 0. Only the receiver's axes are checked.
  for (const auto& [axisId, value] : a.axesValues()) {
    auto found = b.axesValues().find(axisId);
    if (found == b.axesValues().end() || !found->second)
      return false;
    double x = value ? value->value : 0;
    // The negated < also rejects a NaN difference.
    if (!(std::fabs(x - found->second->value) < 1.0))
      return false;
  }
  return true;
}

std::optional<std::string> instanceDisplay(const KWObject& object) {
  return as<KWInstance>(object).name;
}

// ---- Masters and their values

std::optional<std::string> alignmentZoneDisplay(const KWObject& object) {
  const auto& zone = as<KWAlignmentZone>(object);
  // An unnamed zone shows only its position and size, for example "12 – 16".
  return (zone.name.empty() ? std::string() : zone.name + ": ") + dec(zone.position, 1, 0) + " – " +
         dec(zone.size, 1, 0);
}

// The other master's definition with the receiver's metric's id, so a lookup never ties one
// font's values to the other font's definitions.
std::shared_ptr<KWMetric> counterpart(const std::shared_ptr<KWMetric>& metric,
                                      const KWFontMaster& master) {
  // When the master has no font, or its font has no metric of that id, the receiver's own metric
  // is used.
  if (auto font = master.font())
    for (const auto& candidate : font->metrics())
      if (candidate->id == metric->id)
        return candidate;
  return metric;
}

bool masterEqual(const KWObject& receiver, const KWObject& other) {
  const auto& a = as<KWFontMaster>(receiver);
  const auto& b = as<KWFontMaster>(other);
  // Visibility and name must match exactly before any values are compared.
  if (a.visible != b.visible || a.name != b.name)
    return false;
  // Metrics and axes come from the receiver's font. Each of the other master's values is found
  // through its own font's metric of the same id. Axis values may differ by up to 0.01. Without a
  // font, only guides, stem values and user data are compared.
  if (auto font = a.font()) {
    for (const auto& metric : font->metrics())
      if (!sameObject(a.valueForMetric(metric), b.valueForMetric(counterpart(metric, b))))
        return false;
    for (const auto& axis : font->axes())
      if (!within(a.axisValueValueForId(axis->axisId), b.axisValueValueForId(axis->axisId), 0.01))
        return false;
  }
  return sameObjects(a.guides(), b.guides()) && sameObjects(a.stemValues(), b.stemValues()) &&
         kwIsEqual(a.userData, b.userData);
}

bool partPropertyEqual(const KWObject& receiver, const KWObject& other) {
  const auto& a = as<KWPartProperty>(receiver);
  const auto& b = as<KWPartProperty>(other);
  return a.name == b.name && a.bottomValue == b.bottomValue && a.topValue == b.topValue;
}

std::optional<std::string> partPropertyDisplay(const KWObject& object) {
  const auto& p = as<KWPartProperty>(object);
  return format("%s %lld/%lld", p.name.c_str(), static_cast<long long>(p.bottomValue),
                static_cast<long long>(p.topValue));
}

bool ttStemEqual(const KWObject& receiver, const KWObject& other) {
  const auto& a = as<KWTTStem>(receiver);
  const auto& b = as<KWTTStem>(other);
  // Widths may differ by up to KWUnitTolerance; name and deltas must be equal.
  return within(a.width, b.width, KWUnitTolerance) && a.name == b.name &&
         kwIsEqual(a.deltas, b.deltas);
}

bool ttStemSimilar(const KWObject& receiver, const KWObject& other) {
  return as<KWTTStem>(receiver).name == as<KWTTStem>(other).name;
}

std::optional<std::string> ttStemDisplay(const KWObject& object) {
  const auto& s = as<KWTTStem>(object);
  // The deltas themselves are not listed, only their count, and only when there are any.
  std::string deltas = s.deltas.count() > 0 ? format(" [%zu deltas]", s.deltas.count()) : "";
  return format("%s %s:%.0f%s", hv(s.horizontal), s.name.c_str(), s.width, deltas.c_str());
}

bool metricEqual(const KWObject& receiver, const KWObject& other) {
  const auto& a = as<KWMetric>(receiver);
  const auto& b = as<KWMetric>(other);
  // Every stored field: two metrics of one title may differ in name, type or direction, and
  // the masters' values belong to a metric by its id.
  return a.id == b.id && a.title() == b.title() && a.filter == b.filter && a.name == b.name &&
         a.type == b.type && a.horizontal == b.horizontal;
}

bool metricSimilar(const KWObject& receiver, const KWObject& other) {
  // Metrics correspond by title, so a metric whose type or direction changed still pairs and then
  // shows as changed.
  return as<KWMetric>(receiver).title() == as<KWMetric>(other).title();
}

std::optional<std::string> metricDisplay(const KWObject& object) {
  const auto& metric = as<KWMetric>(object);
  return metric.filter.empty() ? metric.title() : metric.title() + " " + metric.filter;
}

std::string metricTitle(const KWMetricValue& value) {
  return value.metric ? value.metric->title() : std::string();
}

// Values belong to a definition by its id, which a renamed definition keeps; only values
// without one are told apart by the definition's title or name.
bool sameDefinition(const std::string& a, const std::string& b) {
  // Empty ids never match, not even each other.
  return !a.empty() && a == b;
}

bool metricValueSimilar(const KWObject& receiver, const KWObject& other) {
  const auto& a = as<KWMetricValue>(receiver);
  const auto& b = as<KWMetricValue>(other);
  // If either value has a metric id, only the ids decide, so a value with an id and one without
  // never correspond. Otherwise the titles of their metrics decide, with an empty title for no
  // metric.
  if (!a.metricId.empty() || !b.metricId.empty())
    return sameDefinition(a.metricId, b.metricId);
  return metricTitle(a) == metricTitle(b);
}

bool metricValueEqual(const KWObject& receiver, const KWObject& other) {
  const auto& a = as<KWMetricValue>(receiver);
  const auto& b = as<KWMetricValue>(other);
  // Values must correspond first; then position and overshoot may each differ by up to
  // KWUnitTolerance.
  return metricValueSimilar(a, b) && within(a.position, b.position, KWUnitTolerance) &&
         within(a.overshoot, b.overshoot, KWUnitTolerance);
}

std::optional<std::string> metricValueDisplay(const KWObject& object) {
  const auto& v = as<KWMetricValue>(object);
  return format("%s: %.1f/%.1f", v.metric ? v.metric->title().c_str() : "(null)", v.position,
                v.overshoot);
}

// The id of the definition an info value belongs to: its own, else its definition's (an axis
// value keyed by its axis).
std::string definitionId(const KWInfoValue& value) {
  // The value's own metricId wins. If it is empty and a definition is attached, the definition's
  // "axisId" is tried first, then its "id".
  if (!value.metricId.empty() || !value.metric)
    return value.metricId;
  for (const char* key : {"axisId", "id"}) {
    Value id = value.metric->valueForKey(key);
    if (id.isString() && !id.stringValue().empty())
      return id.stringValue();
  }
  return std::string();
}

bool infoValueEqual(const KWObject& receiver, const KWObject& other) {
  const auto& a = as<KWInfoValue>(receiver);
  const auto& b = as<KWInfoValue>(other);
  const std::string idA = definitionId(a), idB = definitionId(b);
  // If either side has an id, the ids and the value decide. Failing that, the definitions' names
  // and the value decide. With no definitions, the value alone decides.
  if (!idA.empty() || !idB.empty())
    return sameDefinition(idA, idB) && within(a.value, b.value, KWUnitTolerance);
  if (a.metric && b.metric)
    return objectName(a.metric) == objectName(b.metric) &&
           within(a.value, b.value, KWUnitTolerance);
  return within(a.value, b.value, KWUnitTolerance);
}

bool infoValueSimilar(const KWObject& receiver, const KWObject& other) {
  const auto& a = as<KWInfoValue>(receiver);
  const auto& b = as<KWInfoValue>(other);
  const std::string idA = definitionId(a), idB = definitionId(b);
  if (!idA.empty() || !idB.empty())
    return sameDefinition(idA, idB);
  // Without ids, both values need a definition, and the names must match.
  return a.metric && b.metric && objectName(a.metric) == objectName(b.metric);
}

std::optional<std::string> infoValueDisplay(const KWObject& object) {
  const auto& v = as<KWInfoValue>(object);
  if (v.metric)
    return format("%s: %.1f", objectName(v.metric).c_str(), v.value);
  return format("%.1f", v.value);
}

bool singleEqual(const KWObject& receiver, const KWObject& other) {
  const auto& a = as<KWFontInfoValueSingle>(receiver);
  const auto& b = as<KWFontInfoValueSingle>(other);
  // Key and value must both match exactly.
  return a.key == b.key && a.value == b.value;
}

bool singleSimilar(const KWObject& receiver, const KWObject& other) {
  return as<KWFontInfoValueSingle>(receiver).key == as<KWFontInfoValueSingle>(other).key;
}

std::optional<std::string> singleDisplay(const KWObject& object) {
  const auto& v = as<KWFontInfoValueSingle>(object);
  return v.key + ": " + v.value;
}

bool localizedEqual(const KWObject& receiver, const KWObject& other) {
  // Localized values are compared in order, so the same languages listed in another order count as
  // different.
  return sameObjects(as<KWFontInfoValueLocalized>(receiver).values,
                     as<KWFontInfoValueLocalized>(other).values);
}

bool localizedSimilar(const KWObject& receiver, const KWObject& other) {
  return as<KWFontInfoValueLocalized>(receiver).key == as<KWFontInfoValueLocalized>(other).key;
}

std::optional<std::string> localizedDisplay(const KWObject& object) {
  const auto& v = as<KWFontInfoValueLocalized>(object);
  std::string values;
  for (size_t i = 0; i < v.values.size(); ++i) {
    if (i)
      values += ", ";
    // A null entry shows as "(null)", and others as "tag: value".
    values += v.values[i] ? v.values[i]->languageTag + ": " + v.values[i]->value : "(null)";
  }
  return v.key + " (" + values + ")";
}

// ---- Axes

bool axisEqual(const KWObject& receiver, const KWObject& other) {
  const auto& a = as<KWAxis>(receiver);
  const auto& b = as<KWAxis>(other);
  // Id, name, tag and hidden flag must all match exactly.
  return a.axisId == b.axisId && a.name == b.name && a.tag == b.tag && a.hidden == b.hidden;
}

bool axisSimilar(const KWObject& receiver, const KWObject& other) {
  return as<KWAxis>(receiver).axisId == as<KWAxis>(other).axisId;
}

std::optional<std::string> axisDisplay(const KWObject& object) {
  const auto& axis = as<KWAxis>(object);
  return axis.axisId + ": " + axis.name + " (" + axis.tag + ")" + (axis.hidden ? " hidden" : "");
}

// ---- The table

using Table = std::unordered_map<const KWClassInfo*, KWClassSemantics>;

// The table is built on the first call, and C++ makes that initialization thread-safe. Members not
// named in an entry keep their default values. Each key is an exact class, so a subclass without
// its own entry gets none.
const Table& table() {
  static const Table entries = [] {
    Table t;
    t[&KWLayer::staticClassInfo()] = {
        .equal = &layerEqual, .similar = &layerSimilar, .display = &layerDisplay};
    t[&KWBackgroundLayer::staticClassInfo()] = {.equal = &backgroundEqual};
    t[&KWAnchor::staticClassInfo()] = {.display = &anchorDisplay};
    t[&KWAnnotation::staticClassInfo()] = {.display = &annotationDisplay};
    t[&KWTransformableElement::staticClassInfo()] = {.display = &transformableDisplay};
    t[&KWComponent::staticClassInfo()] = {.display = &componentDisplay,
                                          .groupTitle = &componentGroupTitle};
    t[&KWPath::staticClassInfo()] = {.display = &pathDisplay, .groupTitle = &pathGroupTitle};
    t[&KWNode::staticClassInfo()] = {.display = &nodeDisplay};
    t[&KWClass::staticClassInfo()] = {.display = &classDisplay};
    t[&KWFeaturePrefix::staticClassInfo()] = {.display = &prefixDisplay};
    t[&KWFeature::staticClassInfo()] = {.equal = &featureEqual,
                                        .similar = &featureSimilar,
                                        .display = &featureDisplay,
                                        .reversedKindTest = true};
    t[&KWCustomParameter::staticClassInfo()] = {
        .similar = &parameterSimilar, .display = &parameterDisplay, .reversedKindTest = true};
    t[&KWInstance::staticClassInfo()] = {.similar = &instanceSimilar, .display = &instanceDisplay};
    t[&KWAlignmentZone::staticClassInfo()] = {.display = &alignmentZoneDisplay};
    t[&KWGuide::staticClassInfo()] = {
        .equal = &guideEqual, .display = &guideDisplay, .reversedKindTest = true};
    t[&KWFontMaster::staticClassInfo()] = {.equal = &masterEqual, .reversedKindTest = true};
    t[&KWHint::staticClassInfo()] = {
        .equal = &hintEqual, .similar = &hintSimilar, .display = &hintDisplay};
    t[&KWBackgroundImage::staticClassInfo()] = {.display = &backgroundImageDisplay};
    t[&KWAxis::staticClassInfo()] = {
        .equal = &axisEqual, .similar = &axisSimilar, .display = &axisDisplay};
    t[&KWPartProperty::staticClassInfo()] = {
        .equal = &partPropertyEqual, .display = &partPropertyDisplay, .reversedKindTest = true};
    t[&KWTTStem::staticClassInfo()] = {
        .equal = &ttStemEqual, .similar = &ttStemSimilar, .display = &ttStemDisplay};
    t[&KWMetric::staticClassInfo()] = {
        .equal = &metricEqual, .similar = &metricSimilar, .display = &metricDisplay};
    t[&KWMetricValue::staticClassInfo()] = {
        .equal = &metricValueEqual, .similar = &metricValueSimilar, .display = &metricValueDisplay};
    t[&KWInfoValue::staticClassInfo()] = {
        .equal = &infoValueEqual, .similar = &infoValueSimilar, .display = &infoValueDisplay};
    t[&KWFontInfoValueSingle::staticClassInfo()] = {
        .equal = &singleEqual, .similar = &singleSimilar, .display = &singleDisplay};
    t[&KWFontInfoValueLocalized::staticClassInfo()] = {
        .equal = &localizedEqual, .similar = &localizedSimilar, .display = &localizedDisplay};
    return t;
  }();
  return entries;
}

} // namespace

// Returns null for a class with no entry; a subclass does not inherit its base class's entry.
const KWClassSemantics* kwClassSemanticsFor(const KWClassInfo& cls) {
  auto found = table().find(&cls);
  return found == table().end() ? nullptr : &found->second;
}

bool kwClassHoldsComparedObjects(const KWClassInfo& cls) {
  // Only these three exact classes answer true; subclasses of them do not.
  return &cls == &KWGlyph::staticClassInfo() || &cls == &KWFont::staticClassInfo() ||
         &cls == &KWInstance::staticClassInfo();
}

bool kwObjectHasValueList(const KWObject& object) {
  // dynamic_cast lets subclasses of KWCustomParameter count too; any other object answers false.
  auto* parameter = dynamic_cast<const KWCustomParameter*>(&object);
  return parameter && parameter->hasValueList();
}

} // namespace kw

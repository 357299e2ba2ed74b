#pragma once
// What the difference engine means by "unchanged", "the same item, changed" and "how it reads in
// a value cell" for model objects. This is the one place that defines, per model class,
// equality, similarity, display texts and group titles; wherever the engine compares or displays
// values it asks through these functions, never through Value::operator== or a description.
//
// Classes without an entry of their own keep the model's answers, but the objects they hold are
// still compared with these rules (a glyph's layers are compared as layers are here).
//
// Clearing a colour index by key (setNilValueForKey "colorIndex" on glyphs and layers) is the
// model's own override, so every write by key goes through it.

#include "model/KWValue.h"

#include <optional>
#include <string>
#include <string_view>

namespace kw {

class KWObject;

// Nil-safe: two absent values are equal; otherwise the left value's rules decide (an absent
// right value is never equal to a present left one). Lists and dictionaries element by element.
bool kwIsEqual(const Value& left, const Value& right);
bool kwIsEqual(const KWObject& left, const KWObject& right);

// Whether the value has a similarity test at all (independent of any partner).
bool kwHasSimilarityTest(const Value& value);
// Asked of the left value; false when it has no similarity test.
bool kwIsSimilar(const Value& left, const Value& right);

// A value's own one-line text: model objects with a display text, colours, lists ("[a, b]")
// and dictionaries ("{a:1, b:2}"); absent for everything else (strings and numbers included).
std::optional<std::string> kwDisplayString(const Value& value);
// The title of a shape's group ("COMPONENT (A) (2)", "PATH (0)"); absent for other values.
std::optional<std::string> kwGroupTitle(const Value& value);
// A custom parameter whose value is a list.
bool kwHasValueList(const Value& value);

// The label of a group built for one object: its "name" when it has one, else its group title,
// else its class name.
std::string kwObjectTitle(const Value& value);

// Every line feed replaced by "↵", so a multi-line text fits a one-line cell.
std::string kwReplaceLineFeeds(std::string_view text);

} // namespace kw

/*
 * Looks up a key in a model object or in a dictionary entry, and gives an absent value otherwise.
 */
#include "difference/KWComparisonClass.h"

#include "model/KWObject.h"

namespace kw {

Value kwValueForKey(const Value& object, std::string_view key) {
  if (const KWObjectRef& target = object.objectValue())
    return target->valueForKey(key);
  // A missing dictionary entry also falls through to the absent value.
  if (object.isDictionary())
    if (const Value* entry = object.valueForDictionaryKey(std::string(key)))
      return *entry;
  return Value();
}

} // namespace kw

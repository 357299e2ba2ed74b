/*
 * Maps paths to type identifiers through a fixed table. KWTypeOfPath picks the first row whose
 * extension and folder kind match the path, falling back to the generic folder or data identifier.
 * KWTypeConformsTo climbs a row's parent names to the root. The URL tests combine the two and, for
 * types unrelated by conformance, compare preferred extensions case-insensitively.
 */
#include "documents/KWFileTypes.h"

#include "base/KWLog.h"

#include <algorithm>
#include <cctype>

namespace kw {
namespace {

// One row of the table; parent is another row's identifier, so conformance is followed by look-up
// by name.
struct TypeEntry {
  const char* identifier;
  const char* extension; // preferred; empty for none
  const char* parent;    // conformance, empty for the root
  bool isFolder;
};

// Order matters only for look-up by extension: the first entry with an extension wins.
const TypeEntry kTypes[] = {
    {KWTypeItem, "", "", false},
    {KWTypeData, "", KWTypeItem, false},
    {KWTypeDirectory, "", KWTypeItem, true},
    {KWTypeFolder, "", KWTypeDirectory, true},
    {"com.apple.package", "", KWTypeDirectory, true},
    {KWTypeKernwrightFile, "kernwright", KWTypeData, false},
    {KWTypeKernwrightPackage, "kernwrightpackage", "com.apple.package", true},
    {KWTypeKernwrightArchive, "kernwrightarchive", KWTypeData, false},
    {"public.font", "", KWTypeData, false},
    {KWTypeOpenTypeFont, "otf", "public.font", false},
    {KWTypeTrueTypeFont, "ttf", "public.font", false},
    {KWTypePostScriptPFB, "pfb", "public.font", false},
    {KWTypePostScriptPFA, "pfa", "public.font", false},
    {"public.text", "", KWTypeData, false},
    {"public.plain-text", "txt", "public.text", false},
    {"public.xml", "xml", "public.text", false},
    {"public.json", "json", "public.text", false},
};

// Linear search; nullptr for an identifier not in the table. Since no row has an empty identifier,
// this also ends the parent walk at the root.
const TypeEntry* findType(const std::string& identifier) {
  for (const auto& t : kTypes)
    if (identifier == t.identifier)
      return &t;
  return nullptr;
}

// The cast to unsigned char keeps std::tolower's argument in range for bytes above 127.
std::string lowercase(std::string s) {
  for (char& c : s)
    c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

} // namespace

std::optional<std::string> KWTypeOfPath(const std::filesystem::path& path, KWError* error) {
  std::error_code ec;
  auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) {
    kwSetPOSIXError(error, ec ? ec.value() : ENOENT, path.string());
    return std::nullopt;
  }
  // Only the text after the last dot, without the dot, lowercased: "Font.OTF" gives "otf"; a name
  // with no extension never matches a row.
  std::string ext = path.extension().string();
  if (!ext.empty())
    ext = lowercase(ext.substr(1));
  bool folder = std::filesystem::is_directory(status);
  // A row must also agree on folder kind, so a regular file named "x.kernwrightpackage" falls
  // through to public.data.
  for (const auto& t : kTypes)
    if (!ext.empty() && ext == t.extension && t.isFolder == folder)
      return std::string(t.identifier);
  return std::string(folder ? KWTypeFolder : KWTypeData);
}

// Example: public.opentype-font climbs through public.font, public.data and public.item. The final
// equality lets an identifier missing from the table still conform to itself.
bool KWTypeConformsTo(const std::string& type, const std::string& parent) {
  for (const TypeEntry* t = findType(type); t; t = findType(t->parent))
    if (parent == t->identifier)
      return true;
  return type == parent;
}

std::string KWPreferredExtensionForType(const std::string& type) {
  const TypeEntry* t = findType(type);
  return t ? t->extension : "";
}

bool KWTypeOfURLConformsToType(const std::filesystem::path& url, const std::string& type,
                               KWError* error) {
  // A relative or empty path fails without touching `error`.
  if (url.empty() || !url.is_absolute())
    return false; // not a file URL
  auto fileType = KWTypeOfPath(url, error);
  if (!fileType)
    return false;
  if (KWTypeConformsTo(*fileType, type))
    return true;
  std::string a = KWPreferredExtensionForType(*fileType);
  std::string b = KWPreferredExtensionForType(type);
  // A type with no extension of its own ends here. Example: a .txt file tested against public.font
  // gives "txt" and "", logs for public.font and returns false.
  if (a.empty() || b.empty()) {
    KWLog("-[NSWorkspace(KWAdditions) typeOfURL:conformsToType:error:]",
          "Failed to obtain preferred filename extension for " + (a.empty() ? *fileType : type) +
              ".");
    return false;
  }
  return lowercase(a) == lowercase(b);
}

std::optional<std::string> KWTypeOfURLInTypeNames(const std::filesystem::path& url,
                                                  const std::vector<std::string>& types,
                                                  KWError* error) {
  for (const auto& type : types) {
    // Cleared before each candidate, so on failure only the last candidate's test can have set it.
    if (error)
      *error = KWError{};
    if (KWTypeOfURLConformsToType(url, type, error))
      return type;
  }
  return std::nullopt;
}

} // namespace kw

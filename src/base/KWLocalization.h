#pragma once
// User-visible texts are looked up by their English text. No table is loaded by default, and a
// text without a translation shows itself.
//
// Table file format (UTF-8), one entry per line:
//   "English text" = "Translated text";
// The trailing semicolon is optional. Inside quotes, \" \\ \n and \t are escapes. Blank lines
// and lines starting with // are ignored.

#include "base/KWError.h"

#include <map>
#include <string>
#include <string_view>

namespace kw {

std::string KWLocalizedString(std::string_view englishText);

// A property name as a label: the first letter of each blank-separated word upper-case, all
// other letters lower-case ("userData" -> "Userdata", "custom parameters" -> "Custom Parameters").
std::string KWCapitalizedKey(std::string_view key);

// Replaces the current table. On a malformed file nothing changes and the error names the file
// and line (domain "KWLocalizationDomain", code 1; file-system errors come as POSIX errors).
bool KWLoadLocalizationTable(const std::string& path, KWError* error = nullptr);
// The same for text already in memory; `source` names it in errors.
bool KWLoadLocalizationStrings(std::string_view text, const std::string& source,
                               KWError* error = nullptr);
void KWSetLocalizationTable(std::map<std::string, std::string, std::less<>> table);
void KWClearLocalizationTable();

} // namespace kw

/*
 * Keeps one process-wide table from English texts to translations, filled by parsing a line-based
 * strings format, and capitalizes property names word by word with ICU. Parsing fills a separate
 * table and swaps it in only after every line is accepted, so a malformed file leaves the earlier
 * table in use.
 */
#include "base/KWLocalization.h"

#include <cerrno>
#include <fstream>
#include <optional>
#include <sstream>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace kw {
namespace {

using Table = std::map<std::string, std::string, std::less<>>;

Table& currentTable() {
  // Allocated once and never deleted, so lookups still work while other static objects are
  // destroyed at exit.
  static Table* table = new Table;
  return *table;
}

// Reads one quoted string at `pos` (which must be at the opening quote).
std::optional<std::string> readQuoted(std::string_view line, size_t& pos) {
  if (pos >= line.size() || line[pos] != '"')
    return std::nullopt;
  std::string out;
  // On success pos ends just past the closing quote; the quoted text a\"b gives a"b. An unknown
  // escape or a missing closing quote gives no result.
  for (++pos; pos < line.size(); ++pos) {
    char c = line[pos];
    if (c == '"') {
      ++pos;
      return out;
    }
    if (c == '\\') {
      if (++pos >= line.size())
        return std::nullopt;
      switch (line[pos]) {
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case '"':
      case '\\':
        out += line[pos];
        break;
      default:
        return std::nullopt;
      }
      continue;
    }
    out += c;
  }
  return std::nullopt;
}

void skipBlanks(std::string_view line, size_t& pos) {
  while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t' || line[pos] == '\r'))
    ++pos;
}

bool isWordDelimiter(UChar32 c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029 ||
         u_isWhitespace(c);
}

} // namespace

std::string KWLocalizedString(std::string_view englishText) {
  const Table& table = currentTable();
  auto it = table.find(englishText);
  return it == table.end() ? std::string(englishText) : it->second;
}

std::string KWCapitalizedKey(std::string_view key) {
  icu::UnicodeString in = icu::UnicodeString::fromUTF8(icu::StringPiece(key.data(), key.size()));
  icu::UnicodeString out;
  bool atWordStart = true;
  for (int32_t i = 0; i < in.length();) {
    UChar32 c = in.char32At(i);
    i += U16_LENGTH(c);
    // Blanks, line and paragraph separators and other Unicode white space end a word; digits and
    // punctuation continue it, so "kern-pair" becomes "Kern-pair".
    if (isWordDelimiter(c)) {
      out.append(c);
      atWordStart = true;
      continue;
    }
    out.append(atWordStart ? u_toupper(c) : u_tolower(c));
    atWordStart = false;
  }
  std::string result;
  out.toUTF8String(result);
  return result;
}

bool KWLoadLocalizationStrings(std::string_view text, const std::string& source, KWError* error) {
  Table table;
  size_t lineNumber = 0;
  size_t start = 0;
  // Using <= lets a last line without a newline be read; after a trailing newline the final pass
  // sees an empty line and skips it.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos)
      end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;

    size_t pos = 0;
    skipBlanks(line, pos);
    // Only whole-line comments count; text after an entry's semicolon makes the line fail.
    if (pos == line.size() || line.substr(pos, 2) == "//")
      continue;
    auto fail = [&] {
      return kwSetError(error, "KWLocalizationDomain", 1,
                        "The translation table could not be read.",
                        source + ", line " + std::to_string(lineNumber) +
                            ": expected \"text\" = \"translation\";");
    };
    auto key = readQuoted(line, pos);
    if (!key)
      return fail();
    skipBlanks(line, pos);
    if (pos >= line.size() || line[pos] != '=')
      return fail();
    ++pos;
    skipBlanks(line, pos);
    auto value = readQuoted(line, pos);
    if (!value)
      return fail();
    skipBlanks(line, pos);
    if (pos < line.size() && line[pos] == ';')
      ++pos;
    skipBlanks(line, pos);
    if (pos != line.size())
      return fail();
    // A repeated English text keeps the translation from its last line.
    table[*key] = *value;
  }
  currentTable() = std::move(table);
  return true;
}

bool KWLoadLocalizationTable(const std::string& path, KWError* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return kwSetPOSIXError(error, errno ? errno : ENOENT, path);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return KWLoadLocalizationStrings(buffer.str(), path, error);
}

void KWSetLocalizationTable(Table table) {
  currentTable() = std::move(table);
}

void KWClearLocalizationTable() {
  currentTable().clear();
}

} // namespace kw

#include "base/KWProgressCounter.h"
#include "model/KWFont.h"
#include "model/KWFontMaster.h"
#include "model/KWGlyph.h"
#include "model/KWLayer.h"
#include "model/KWPath.h"
#include "model/format/KWAtomicFile.h"
#include "model/format/KWFontFormat.h"
#include "model/format/KWFontPackage.h"
#include "model/format/KWFontRecords.h"
#include "model/format/KWPaddedFile.h"
#include "model/format/KWParserIndex.h"
#include "model/format/KWRecordReader.h"
#include "model/format/KWRecordSplicing.h"

#include <optional>
#include <sys/stat.h>

namespace kw {
namespace {

// From this size, the parts of the file and of the parser's index already read are let go.
constexpr size_t kReleasedIndexSize = size_t(4) << 20;

// Content that is no font text but something a repository commonly holds in its place: the
// parser's complaint is then no help, so the reason says what it is and what to do.
void explainForeignContent(std::string_view text, KWError* error) {
  if (!error)
    return;
  if (text.starts_with("\xEF\xBB\xBF"))
    error->failureReason = "The file begins with a UTF-8 byte order mark, which a font file "
                           "does not have; save it without one.";
  // A pointer's first line names the LFS format version by its address on git-lfs's site.
  else if (text.starts_with("version https://git-lfs."))
    error->failureReason = "The file is a Git LFS pointer, not the font; fetch the font with "
                           "'git lfs pull'.";
}

std::shared_ptr<KWFont> readSingleFile(simdjson::padded_string_view text,
                                       const std::string& fileName, KWError* error,
                                       KWPaddedFile* file = nullptr) {
  auto font = std::make_shared<KWFont>();
  simdjson::ondemand::parser parser;
  format::KWRecordReader reader(text, fileName, error);
  std::optional<format::KWParserIndexRelease> index;
  const bool releases = text.size() >= kReleasedIndexSize;
  KWProgressReporter progress(text.size(), nullptr, KWProgressByteStride);
  if (releases || progress)
    reader.recordDone = [&, file](const char* position) {
      progress.reach(uint64_t(position - text.data()));
      if (!releases)
        return;
      if (!index) // the index exists once the reader has begun
        index.emplace(parser, text.data());
      index->releaseBefore(position);
      if (file)
        file->releaseBefore(position);
    };
  if (!reader.document(parser, [&](auto root) { return reader.font(root, *font, true); })) {
    explainForeignContent(std::string_view(text.data(), text.size()), error);
    return nullptr;
  }
  progress.finish();
  return font;
}

// A size guess for the output buffer, on the generous side: outgrowing it near the end would
// copy the whole text into a buffer twice as large.
size_t estimatedSize(const KWFont& font) {
  size_t nodes = 0, layers = 0, pairs = 0;
  for (const auto& g : font.dazura())
    for (const auto& l : g->layers()) {
      ++layers;
      for (const auto& s : l->shapes())
        if (auto* p = dynamic_cast<const KWPath*>(s.get()))
          nodes += p->nodes.size();
    }
  for (uint8_t direction :
       {KWKerningDirectionLTR, KWKerningDirectionRTL, KWKerningDirectionVertical})
    if (const KWKerningTable* table = font.kerningTable(direction))
      for (const auto& [master, firsts] : *table)
        for (const auto& [first, seconds] : firsts)
          pairs += seconds.size();
  return 64 * 1024 + font.countOfDazura() * 256 + layers * 128 + nodes * 48 + pairs * 100;
}

bool unstorable(KWError* error, const std::string& reason) {
  return kwSetError(error, KWFontFormatErrorDomain, KWFontFormatErrorUnstorableValue,
                    "The font cannot be saved: " + reason, reason);
}

std::string writerProblem(const format::KWRecordWriter& writer) {
  return writer.problem.empty() ? "a number is not finite (NaN or infinity)" : writer.problem;
}

// Strings from the model are written as they are; text that is not UTF-8 could not be read
// back, so it stops the save instead of producing an unreadable file.
constexpr const char* kNotUTF8 = "a text is not valid UTF-8";

// Pieces of a font written straight to a file: large enough for few system calls, small enough
// to stay in the processor's cache.
constexpr size_t kPieceSize = size_t(1) << 20;

bool writeFontInPieces(const KWFont& font, const std::function<bool(std::string_view)>& write,
                       KWError* error) {
  std::string buffer;
  buffer.reserve(kPieceSize + kPieceSize / 4);
  bool validText = true;
  KWJsonWriter json(buffer);
  json.spillWhenLarger(kPieceSize, [&](std::string_view piece) {
    validText = validText && simdjson::validate_utf8(piece.data(), piece.size());
    return validText && write(piece);
  });
  format::KWRecordWriter writer{json, {}};
  writer.font(font, true);
  buffer += '\n';
  json.finishSpilling();
  if (!writer.ok())
    return unstorable(error, writerProblem(writer));
  if (!validText)
    return unstorable(error, kNotUTF8);
  return !json.spillFailed();
}

} // namespace

std::shared_ptr<KWFont> KWFontFromJSON(std::string_view json, const std::string& fileName,
                                       KWError* error) {
  simdjson::padded_string text(json);
  return readSingleFile(text, fileName, error);
}

std::shared_ptr<KWFont> KWFontFromJSONInPlace(std::string& json, const std::string& fileName,
                                              KWError* error) {
  json.reserve(json.size() + simdjson::SIMDJSON_PADDING);
  return readSingleFile(simdjson::padded_string_view(json.data(), json.size(), json.capacity()),
                        fileName, error);
}

namespace {

bool fontToJSON(const KWFont& font, std::string& out, const format::KWRecordReuse* reuse,
                KWError* error) {
  size_t start = out.size();
  KWJsonWriter json(out);
  format::KWRecordWriter writer{json, {}, reuse};
  writer.font(font, true);
  out += '\n';
  if (!writer.ok()) {
    out.resize(start);
    return unstorable(error, writerProblem(writer));
  }
  if (!simdjson::validate_utf8(out.data() + start, out.size() - start)) {
    out.resize(start);
    return unstorable(error, kNotUTF8);
  }
  return true;
}

} // namespace

bool KWFontToJSON(const KWFont& font, std::string& out, KWError* error) {
  out.reserve(out.size() + estimatedSize(font));
  return fontToJSON(font, out, nullptr, error);
}

bool KWFontToJSONReusing(const KWFont& font, std::string& out, const format::KWRecordReuse& reuse,
                         KWError* error) {
  return fontToJSON(font, out, &reuse, error);
}

std::shared_ptr<KWFont> KWReadFont(const std::string& path, KWError* error) {
  return KWReadFont(path, error, {});
}

std::shared_ptr<KWFont> KWReadFont(const std::string& path, KWError* error,
                                   const KWFontFileOpened& opened) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) {
    kwSetPOSIXError(error, errno, path);
    return nullptr;
  }
  if (S_ISDIR(info.st_mode))
    return KWReadFontPackage(path, error);
  KWPaddedFile file;
  if (!file.open(path, error))
    return nullptr;
  if (opened)
    opened(file.status(), std::string_view(file.text().data(), file.text().length()));
  return readSingleFile(file.text(), path, error, &file);
}

bool KWWriteFont(const KWFont& font, const std::string& path, int type, KWError* error) {
  if (type == KWFontFileTypePackage)
    return KWWriteFontPackage(font, path, error);
  if (type != KWFontFileTypeSingleFile)
    return kwSetError(error, KWFontFormatErrorDomain, KWFontFormatErrorUnsupportedType,
                      "Unknown font file type " + std::to_string(type));
  return KWWriteFileAtomically(
      path,
      [&](const std::function<bool(std::string_view)>& write, KWError* contentError) {
        return writeFontInPieces(font, write, contentError);
      },
      error);
}

std::shared_ptr<KWFont> KWFont::initWithURL(const std::string& path, KWError* error) {
  return KWReadFont(path, error);
}

bool KWFont::saveToURL(const std::string& path, int type, KWError* error) const {
  return KWWriteFont(*this, path, type, error);
}

} // namespace kw

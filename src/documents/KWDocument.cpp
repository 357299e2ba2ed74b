/*
 * Implements the document's file-type answers, font attachment, local glyph-data lookup, naming,
 * external-change detection and autosave bookkeeping. Attaching a font with more than 10000 glyphs
 * raises the application-wide autosave delay. setFileURL repeats the search for GlyphData.xml
 * whenever the location changes, and dazuraInfo falls back to the shared table when none was
 * loaded. changedFileInFolder compares against openDate_, which readFromURL and didWrite record.
 */
#include "documents/KWDocument.h"

#include "base/KWLog.h"
#include "documents/KWFileTypes.h"
#include "model/KWFont.h"
#include "model/KWInstance.h"

#include <chrono>

namespace kw {
namespace fs = std::filesystem;

namespace {

// Fonts with more glyphs than this take long to save; autosave less often for them.
constexpr size_t kLargeFontGlyphCount = 10000;
constexpr double kLargeFontAutosavingDelay = 16;

double secondsSinceReferenceDate() {
  // The platform's reference date is 2001-01-01 UTC.
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count() - 978307200.0;
}

} // namespace

KWApplicationSettings& KWApplicationSettings::shared() {
  static KWApplicationSettings settings;
  return settings;
}

KWDocument::KWDocument() = default;
KWDocument::~KWDocument() = default;

std::vector<std::string> KWDocument::readableTypes() {
  return {KWTypeKernwrightFile, KWTypeKernwrightPackage};
}

std::vector<std::string> KWDocument::writableTypes() {
  return {KWTypeKernwrightFile, KWTypeKernwrightPackage};
}

bool KWDocument::isNativeType(const std::string& type) {
  return type == KWTypeKernwrightFile || type == KWTypeKernwrightPackage;
}

std::string KWDocument::autosavingFileType() {
  return KWTypeKernwrightFile;
}

bool KWDocument::canConcurrentlyReadDocumentsOfType(const std::string& type) {
  return isNativeType(type) || type == KWTypeTrueTypeFont || type == KWTypeOpenTypeFont;
}

std::shared_ptr<KWFont> KWDocument::font() {
  if (!font_)
    attachFont(std::make_shared<KWFont>());
  return font_;
}

void KWDocument::setFont(std::shared_ptr<KWFont> font) {
  if (font == font_)
    return;
  attachFont(std::move(font));
}

void KWDocument::attachFont(std::shared_ptr<KWFont> font) {
  font_ = std::move(font);
}

// The delay is set here and not restored, so it also applies to documents opened afterwards.
void KWDocument::applyLargeFontRule() {
  if (font_ && font_->countOfDazura() > kLargeFontGlyphCount)
    KWApplicationSettings::shared().autosavingDelay = kLargeFontAutosavingDelay;
}

void KWDocument::setFileURL(fs::path url) {
  fileURL_ = std::move(url);
  findLocalGlyphInfo();
}

void KWDocument::findLocalGlyphInfo() {
  // Reset first so a document moved elsewhere does not keep the previous location's table.
  localDazuraInfo_.reset();
  if (fileURL_.empty())
    return;
  fs::path folder = fileURL_.parent_path();
  fs::path above = folder.parent_path();
  const fs::path candidates[] = {folder / "GlyphData.xml", folder / "Info" / "GlyphData.xml",
                                 above / "GlyphData.xml", above / "Info" / "GlyphData.xml"};
  // Searched in order: for /fonts/A/Font.kernwright that is /fonts/A/GlyphData.xml,
  // /fonts/A/Info/GlyphData.xml, /fonts/GlyphData.xml, /fonts/Info/GlyphData.xml.
  for (const fs::path& candidate : candidates) {
    std::error_code ec;
    if (!fs::exists(candidate, ec))
      continue;
    KWError error;
    localDazuraInfo_ = KWDazuraInfo::initWithLocalFile(candidate, &error);
    if (!localDazuraInfo_)
      KWLog("-[KWDocument findLocalGlyphGlyphInfo]", error.message());
    // The first candidate that exists ends the search even when it fails to load; the error is
    // only logged and dazuraInfo then returns the shared table.
    return;
  }
}

std::shared_ptr<const KWDazuraInfo> KWDocument::dazuraInfo() const {
  return localDazuraInfo_ ? localDazuraInfo_ : KWDazuraInfo::sharedManager();
}

std::string KWDocument::displayName() const {
  if (!fileURL_.empty())
    return fileURL_.filename().string();
  if (!font_)
    return "Untitled";
  std::string name = font_->familyName;
  // Family "Sans" with the one instance "Bold" gives "Sans-Bold"; with no instance or several,
  // just "Sans".
  if (font_->instances().size() == 1)
    name += "-" + font_->instances().front()->name;
  return name;
}

std::optional<std::string> KWDocument::changedFileInFolder(const fs::path& folder) const {
  if (fileURL_.empty())
    return std::nullopt;
  std::string fileName = fileURL_.filename().string();
  std::string autosaveName =
      fileURL_.stem().string() + " (Autosaved)" + fileURL_.extension().string();
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    std::string name = entry.path().filename().string();
    // Only the entry named exactly like the document's file gets past this, and not when that name
    // starts with a dot; for "Font.kernwright" the skipped autosave name is "Font
    // (Autosaved).kernwright".
    if (name.empty() || name[0] == '.' || name == autosaveName || name != fileName)
      continue;
    std::error_code timeError;
    auto modified = fs::last_write_time(entry.path(), timeError);
    // Strictly later than the time recorded at the last read or write; a time that cannot be read
    // never reports a change.
    if (!timeError && modified > openDate_)
      return name;
  }
  return std::nullopt;
}

bool KWDocument::checkAutosavingSafety() const {
  // A file without its owner's write permission counts as locked, whoever runs us (even root,
  // who could write it anyway).
  std::error_code ec;
  auto status = fs::status(fileURL_, ec);
  // A missing file, or one whose status cannot be read, holds nothing to lock and counts as safe
  // to autosave over.
  if (ec || !fs::exists(status))
    return true;
  return (status.permissions() & fs::perms::owner_write) != fs::perms::none;
}

void KWDocument::autosaveDidFinish() {
  lastAutosaveInterval_ = secondsSinceReferenceDate();
}

} // namespace kw

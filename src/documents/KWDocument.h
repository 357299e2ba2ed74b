#pragma once
// One loaded font file: the working copy of a compared font, the temporary copy of its HEAD
// version, or the merged HEAD version being committed. Documents are never shown in windows of
// their own; this class holds the reading, writing and file-type rules.

#include "base/KWError.h"
#include "documents/KWDazuraInfo.h"
#include "documents/KWFileIdentity.h"
#include "model/format/KWAtomicFile.h"
#include "model/format/KWFontPackage.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kw {

class KWFont;

// Errors of reading and writing a document, in KWKernwrightDomain.
inline constexpr const char* KWKernwrightDomain = "KWKernwrightDomain";
enum KWDocumentErrorCode : long {
  KWDocumentErrorUnreadable = 102,        // the reader failed without an error of its own
  KWDocumentErrorUnreadableFile = 103,    // the file could not be read as a font
  KWDocumentErrorUnsupportedType = 105,   // no reader for the document's type
  KWDocumentErrorReaderException = 106,   // the reader threw; its message is in the description
  KWDocumentErrorFileChangedOnDisk = 140, // another program changed the file since it was read
  KWDocumentErrorUnreadableWrite = 141,   // what would be written does not read back; not written
};

// Application-wide settings the documents change. The autosaving delay grows for fonts too
// large to save every few seconds.
struct KWApplicationSettings {
  static KWApplicationSettings& shared();
  // Seconds; 0 keeps the default. Atomic: documents may be read on two threads at once.
  std::atomic<double> autosavingDelay = 0;
};

class KWDocument : public std::enable_shared_from_this<KWDocument> {
public:
  KWDocument();
  ~KWDocument();

  // --- Type answers
  static std::vector<std::string> readableTypes();
  static std::vector<std::string> writableTypes();
  static bool isNativeType(const std::string& type);
  static std::string autosavingFileType();
  static bool autosavesInPlace() { return false; }
  static bool canConcurrentlyReadDocumentsOfType(const std::string& type);

  // Sets the location and type, then reads. Null with `error` filled on failure.
  static std::shared_ptr<KWDocument> initWithContentsOfURL(const std::filesystem::path& url,
                                                           const std::string& type,
                                                           KWError* error = nullptr);

  // A document of the single-file native text `bytes`, which is parsed where it lies (its
  // capacity grows; its text stays). For a version that exists only in memory, such as a file's
  // HEAD version: the document has no file of its own.
  static std::shared_ptr<KWDocument> initWithData(std::string& bytes, const std::string& type,
                                                  KWError* error = nullptr);

  // A document of part of the package at `url`: `font` holds what a comparison of its changed
  // files needs, read from the files `identity` identifies (KWFileIdentity::ofPackageParts).
  // Its package is never saved over: the folder on disk is never what the document read.
  static std::shared_ptr<KWDocument> initWithPackageParts(std::shared_ptr<KWFont> font,
                                                          const std::filesystem::path& url,
                                                          KWFileIdentity identity);

  bool readFromURL(const std::filesystem::path& url, const std::string& type,
                   KWError* error = nullptr);
  // False without an error object for a type this document cannot write. Writing over the
  // document's own file is refused (error 140, nothing written) when the file is no longer what
  // the document read or last wrote.
  // `beforeReplace`, asked with the finished new package beside the old one when a package
  // replaces the document's own, can still refuse to replace it.
  bool writeToURL(const std::filesystem::path& url, const std::string& type,
                  KWError* error = nullptr,
                  const std::function<bool(const std::filesystem::path& staged, KWError* error)>&
                      beforeReplace = {});
  // Writes the font over the package it was read from, replacing only the files whose bytes
  // change (KWPlanPackageUpdate), under writeToURL's rules: refused, nothing written, when the
  // package is no longer what the document read or last wrote. `beforeReplace` is asked with
  // every file the package will hold, once the new files are complete beside it. A package the
  // document did not read is written whole, as writeToURL writes it, without asking.
  bool writePackageChanges(const std::filesystem::path& url, KWError* error,
                           const std::function<bool(const std::vector<KWPackageFile>& version,
                                                    KWError* error)>& beforeReplace = {});
  // Writes `text` (made by singleFileText) as the single native file at `url`, under
  // writeToURL's rules. Callers that also need the bytes (to hash them while they are written)
  // make the text first and write it with this. `beforeReplace`, asked once the new file is
  // complete beside the old, can still refuse to replace it.
  bool writeSingleFileText(const std::filesystem::path& url, std::string_view text,
                           KWError* error = nullptr, const KWBeforeReplace& beforeReplace = {});
  // The font as the text of a single native file, in the line ending the document read; what
  // writeToURL writes for that type.
  std::optional<std::string> singleFileText(KWError* error = nullptr);
  // Memory the next singleFileText writes into (its capacity kept, its bytes dropped): the text
  // the font was read from is about as long as the text it will be written as, and reusing
  // pages already touched spares the system zeroing as many fresh ones.
  void adoptWriteBuffer(std::string&& buffer) { writeBuffer_ = std::move(buffer); }
  std::string takeWriteBuffer() { return std::exchange(writeBuffer_, std::string()); }
  bool revertToContentsOfURL(const std::filesystem::path& url, const std::string& type,
                             KWError* error = nullptr);

  // An empty font is created on first access when none is attached.
  std::shared_ptr<KWFont> font();
  std::shared_ptr<const KWFont> font() const { return font_; }
  void setFont(std::shared_ptr<KWFont> font);

  const std::filesystem::path& fileURL() const { return fileURL_; }
  // Also looks for local glyph data next to the file.
  void setFileURL(std::filesystem::path url);
  const std::string& fileType() const { return fileType_; }
  void setFileType(std::string type) { fileType_ = std::move(type); }
  bool watchesPath() const { return watchesPath_; }
  void setWatchesPath(bool watches) { watchesPath_ = watches; }
  double lastAutosaveInterval() const { return lastAutosaveInterval_; }

  // The file name; without a file the font's name, with "-Instance" when it has one instance.
  std::string displayName() const;

  // The local glyph data when found, else the shared table.
  std::shared_ptr<const KWDazuraInfo> dazuraInfo() const;
  std::shared_ptr<const KWDazuraInfo> localDazuraInfo() const { return localDazuraInfo_; }

  // --- External changes
  // The name of this document's file in `folder` when it was modified after the document read
  // it; nothing otherwise. Hidden files and the autosave file are ignored.
  std::optional<std::string> changedFileInFolder(const std::filesystem::path& folder) const;
  enum class ExternalChangeChoice { Reload, Keep };
  // Asks through `ask` (message, informative text, first and second button) when the file
  // changed, and reloads on "Reload"; a failed reload goes to `presentError`.
  void
  fileForPathDidChange(const std::filesystem::path& folder,
                       const std::function<ExternalChangeChoice(
                           const std::string& message, const std::string& informative,
                           const std::string& reloadButton, const std::string& keepButton)>& ask,
                       const std::function<void(const KWError&)>& presentError);

  // The line ending the file read last uses ("\r\n" for a file written on Windows or checked
  // out with CRLF endings); writing a single file keeps it, so a change touches only its lines.
  const std::string& lineEnding() const { return lineEnding_; }

  // The document's file as it was read or last written by the document; none before that, or
  // when the file could not be identified.
  const std::optional<KWFileIdentity>& fileIdentity() const { return fileIdentity_; }

  // A locked (read-only) file is not safe to autosave over.
  bool checkAutosavingSafety() const;
  void autosaveDidFinish();

  // Run after every read; nothing to do for this application.
  void postProcessFont() {}

private:
  void findLocalGlyphInfo();
  void attachFont(std::shared_ptr<KWFont> font);
  void applyLargeFontRule();
  bool overReadFile(const std::filesystem::path& plain) const;
  // Refuses to replace `plain` once it is no longer what this document read or last wrote.
  std::function<bool(KWError*)> unchangedOnDisk(const std::filesystem::path& plain) const;
  // After a write to `plain`: the document's file identity follows it (from `writtenHash` when
  // the bytes were in memory).
  void didWrite(const std::filesystem::path& plain, std::optional<std::uint64_t> writtenHash);

  std::shared_ptr<KWFont> font_;
  std::filesystem::path fileURL_;
  std::string fileType_;
  bool watchesPath_ = true;
  std::string lineEnding_ = "\n";
  std::string writeBuffer_;
  std::shared_ptr<const KWDazuraInfo> localDazuraInfo_;
  double lastAutosaveInterval_ = 0;
  std::filesystem::file_time_type openDate_{};
  std::optional<KWFileIdentity> fileIdentity_;
  std::filesystem::path fileIdentityPath_;
};

} // namespace kw

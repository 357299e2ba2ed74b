#include "documents/KWDocument.h"
#include "documents/KWFileTypes.h"
#include "documents/KWLineEndings.h"
#include "documents/KWPackageUpdate.h"
#include "model/KWFont.h"
#include "model/format/KWAtomicFile.h"
#include "model/format/KWFontArchive.h"
#include "model/format/KWFontFormat.h"

#include <exception>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace kw {
namespace fs = std::filesystem;

namespace {

// A package written beside the one it replaces must read back as the font it was written from
// before it takes the old one's place: a package that cannot be opened would lose the font.
// `written` is the package as read back (null when it could not be, with `readError` saying why).
bool packageReadsBack(const KWFont& font, const std::shared_ptr<KWFont>& written,
                      const KWError& readError, KWError* error) {
  std::string expected, found;
  if (written && KWFontToJSON(font, expected, error) && KWFontToJSON(*written, found, error) &&
      expected == found)
    return true;
  return kwSetError(error, KWKernwrightDomain, KWDocumentErrorUnreadableWrite,
                    "The package would not read back as it was written" +
                        (written ? std::string() : " (" + readError.localizedDescription + ")") +
                        "; nothing was changed.",
                    "This is a fault of the program: please report it.");
}

bool stagedPackageReadsBack(const KWFont& font, const std::string& staged, KWError* error) {
  KWError readError;
  std::shared_ptr<KWFont> written = KWReadFont(staged, &readError);
  return packageReadsBack(font, written, readError, error);
}

// The line ending of a text file: that of its first line.
std::string lineEndingOfFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  char buffer[4096];
  while (in) {
    in.read(buffer, sizeof buffer);
    std::string_view chunk(buffer, static_cast<size_t>(in.gcount()));
    if (chunk.find('\n') != std::string_view::npos)
      return KWLineEndingOf(chunk);
  }
  return "\n";
}

// Whether a native font was read; when not, the reader's error goes to `error` (a generic one
// when the reader gave none).
bool readFontOrError(const std::shared_ptr<KWFont>& font, const KWError& readError,
                     KWError* error) {
  if (font)
    return true;
  if (readError.domain.empty())
    kwSetError(error, KWKernwrightDomain, KWDocumentErrorUnreadable,
               "Error while reading the document.");
  else if (error)
    *error = readError;
  return false;
}

std::string extensionOf(const fs::path& path) {
  std::string ext = path.extension().string();
  return ext.empty() ? ext : ext.substr(1);
}

} // namespace

std::shared_ptr<KWDocument>
KWDocument::initWithContentsOfURL(const fs::path& url, const std::string& type, KWError* error) {
  auto document = std::make_shared<KWDocument>();
  document->setFileURL(url);
  document->setFileType(type);
  if (!document->readFromURL(url, type, error))
    return nullptr;
  return document;
}

std::shared_ptr<KWDocument> KWDocument::initWithData(std::string& bytes, const std::string& type,
                                                     KWError* error) {
  if (error)
    *error = KWError{};
  if (type != KWTypeKernwrightFile) {
    kwSetError(error, KWKernwrightDomain, KWDocumentErrorUnsupportedType,
               "No Plugin was found to open the file! (" + type + ")");
    return nullptr;
  }
  KWError readError;
  std::shared_ptr<KWFont> font;
  try {
    font = KWFontFromJSONInPlace(bytes, "Font.kernwright", &readError);
  } catch (const std::exception& e) {
    kwSetError(error, KWKernwrightDomain, KWDocumentErrorReaderException,
               std::string("Error while reading the document.\n(") + e.what() + ")");
    return nullptr;
  }
  if (!readFontOrError(font, readError, error))
    return nullptr;
  auto document = std::make_shared<KWDocument>();
  document->fileType_ = type;
  document->attachFont(std::move(font));
  document->lineEnding_ = KWLineEndingOf(bytes);
  document->applyLargeFontRule();
  document->postProcessFont();
  return document;
}

std::shared_ptr<KWDocument> KWDocument::initWithPackageParts(std::shared_ptr<KWFont> font,
                                                             const fs::path& url,
                                                             KWFileIdentity identity) {
  auto document = std::make_shared<KWDocument>();
  document->fileType_ = KWTypeKernwrightPackage;
  document->setFileURL(url);
  document->attachFont(std::move(font));
  document->fileIdentity_ = identity;
  document->fileIdentityPath_ = url.lexically_normal();
  document->postProcessFont();
  return document;
}

bool KWDocument::readFromURL(const fs::path& url, const std::string& type, KWError* error) {
  if (error)
    *error = KWError{};
  bool ok = false;
  try {
    if (isNativeType(type)) {
      // What was read: a change while reading or later leaves the file different from it, so
      // a save over the file is refused rather than losing that change. A single file is
      // identified by the very bytes parsed (no second read); a package before it is read.
      std::optional<KWFileIdentity> identity;
      std::error_code ec;
      if (fs::is_directory(url, ec)) {
        identity = KWFileIdentity::ofPath(url, error);
        if (!identity)
          return false;
      }
      KWError readError;
      std::shared_ptr<KWFont> font = KWReadFont(
          url.string(), &readError, [&](const struct stat& status, std::string_view bytes) {
            identity = KWFileIdentity::of(status, bytes);
          });
      if (!identity) {
        identity = KWFileIdentity::ofPath(url, error);
        if (!identity)
          return false;
      }
      fileIdentity_ = std::move(identity);
      fileIdentityPath_ = url.lexically_normal();
      if (readFontOrError(font, readError, error)) {
        attachFont(std::move(font));
        lineEnding_ = fs::is_regular_file(url, ec) ? lineEndingOfFile(url) : "\n";
        std::string ext = extensionOf(fileURL_.empty() ? url : fileURL_);
        if (ext == "otf")
          fileType_ = KWTypeOpenTypeFont;
        else if (ext == "pfb")
          fileType_ = KWTypePostScriptPFB;
        if (ext == "pfa")
          fileType_ = KWTypePostScriptPFA;
        applyLargeFontRule();
        ok = true;
      }
    } else if (type == KWDocumentTypeNativeArchiv) {
      KWError readError;
      std::ifstream in(url, std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      std::shared_ptr<KWFont> font =
          in ? KWUnarchiveFont(bytes.str(), url.string(), &readError) : nullptr;
      if (!font) {
        kwSetError(error, KWKernwrightDomain, KWDocumentErrorUnreadableFile,
                   "Error while reading the document.", readError.message());
      } else {
        attachFont(std::move(font));
        applyLargeFontRule();
        ok = true;
      }
    } else {
      kwSetError(error, KWKernwrightDomain, KWDocumentErrorUnsupportedType,
                 "No Plugin was found to open the file! (" + type + ")");
    }
  } catch (const std::exception& e) {
    kwSetError(error, KWKernwrightDomain, KWDocumentErrorReaderException,
               "Error while reading the document: " + url.string() + " \n(" + e.what() + ")");
    ok = false;
  }
  postProcessFont();
  if (ok) {
    std::error_code ec;
    openDate_ = fs::last_write_time(url, ec);
  }
  return ok;
}

bool KWDocument::writeToURL(
    const fs::path& url, const std::string& type, KWError* error,
    const std::function<bool(const fs::path& staged, KWError* error)>& beforeReplace) {
  if (error)
    *error = KWError{};
  if (type == KWTypeKernwrightFile) {
    std::optional<std::string> text = singleFileText(error);
    return text && writeSingleFileText(url, *text, error);
  }
  if (type != KWTypeKernwrightPackage)
    return false;
  const fs::path plain = url.lexically_normal();
  bool ok = false;
  if (!overReadFile(plain)) {
    ok = KWWriteFont(*font(), plain.string(), KWFontFileTypePackage, error);
  } else {
    // The package is staged beside the old one, checked against, and swapped in.
    std::string holder;
    ok = KWMakeSiblingTemporaryFolder(plain.string(), holder, error);
    if (ok) {
      const std::string staged = holder + "/package";
      const KWBeforeReplace unchanged = unchangedOnDisk(plain);
      auto check = [&](KWError* refusal) {
        return (!beforeReplace || beforeReplace(staged, refusal)) && unchanged(refusal);
      };
      ok = KWWriteFont(*font(), staged, KWFontFileTypePackage, error) &&
           stagedPackageReadsBack(*font(), staged, error) &&
           KWReplaceFolderAtomically(staged, plain.string(), error, check);
      KWRemoveTree(holder);
    }
  }
  if (ok)
    didWrite(plain, std::nullopt);
  return ok;
}

bool KWDocument::writePackageChanges(
    const fs::path& url, KWError* error,
    const std::function<bool(const std::vector<KWPackageFile>& version, KWError* error)>&
        beforeReplace) {
  if (error)
    *error = KWError{};
  const fs::path plain = url.lexically_normal();
  if (!overReadFile(plain))
    return writeToURL(url, KWTypeKernwrightPackage, error);
  // Checked as a staged package is: the files must read back as the font they were made from.
  std::vector<KWPackageFile> files;
  if (!KWPackageFiles(*font(), files, error))
    return false;
  KWError readError;
  if (!packageReadsBack(*font(), KWReadFontPackage(files, plain.filename().string(), &readError),
                        readError, error))
    return false;
  // Planned from the files as they are now; what changed since the document read them is
  // refused below, before anything is replaced.
  std::optional<KWPackageUpdate> update = KWPlanPackageUpdate(plain, files, error);
  if (!update)
    return false;
  const KWBeforeReplace unchanged = unchangedOnDisk(plain);
  auto check = [&](KWError* refusal) {
    return (!beforeReplace || beforeReplace(update->version, refusal)) && unchanged(refusal);
  };
  if (!KWApplyPackageUpdate(plain, *update, error, check))
    return false;
  didWrite(plain, std::nullopt);
  return true;
}

bool KWDocument::writeSingleFileText(const fs::path& url, std::string_view text, KWError* error,
                                     const KWBeforeReplace& beforeReplace) {
  if (error)
    *error = KWError{};
  const fs::path plain = url.lexically_normal();
  KWBeforeReplace unchanged;
  if (overReadFile(plain))
    unchanged = unchangedOnDisk(plain);
  // The file is compared last, right before it is replaced.
  auto check = [&](KWError* refusal) {
    return (!beforeReplace || beforeReplace(refusal)) && (!unchanged || unchanged(refusal));
  };
  if (!KWWriteFileAtomically(plain.string(), text, error, check))
    return false;
  didWrite(plain, KWFileIdentity::hashOf(text));
  return true;
}

bool KWDocument::overReadFile(const fs::path& plain) const {
  return fileIdentity_ && plain == fileIdentityPath_;
}

KWBeforeReplace KWDocument::unchangedOnDisk(const fs::path& plain) const {
  return [this, plain](KWError* refusal) {
    KWError unreadable;
    std::optional<KWFileIdentity> now = KWFileIdentity::ofPath(plain, &unreadable);
    if (now && *now == *fileIdentity_)
      return true;
    // A file that cannot be read (gone, or its folder replaced) is reported as it is.
    if (!now && unreadable.code != ENOENT) {
      if (refusal)
        *refusal = unreadable;
      return false;
    }
    return kwSetError(refusal, KWKernwrightDomain, KWDocumentErrorFileChangedOnDisk,
                      "'" + plain.filename().string() +
                          "' was changed by another program since it was read; nothing was "
                          "written.",
                      "Load the file again and repeat the change.");
  };
}

void KWDocument::didWrite(const fs::path& plain, std::optional<std::uint64_t> writtenHash) {
  if (overReadFile(plain)) {
    // What is on disk now is what this document holds. The file is identified by its
    // attributes after the rename and the hash of the bytes written: should another save
    // replace it in the meantime, the two no longer match and the next save is refused.
    if (writtenHash) {
      std::optional<KWFileIdentity> now;
      struct stat info;
      if (::stat(plain.c_str(), &info) == 0) {
        now = KWFileIdentity{};
        now->device = info.st_dev;
        now->inode = info.st_ino;
        now->size = static_cast<std::uint64_t>(info.st_size);
        now->modifiedSeconds = info.st_mtim.tv_sec;
        now->modifiedNanoseconds = info.st_mtim.tv_nsec;
        now->contentHash = *writtenHash;
      }
      fileIdentity_ = now;
    } else {
      fileIdentity_ = KWFileIdentity::ofPath(plain);
    }
    if (!fileIdentity_)
      fileIdentityPath_.clear();
  }
  if (plain == fileURL_) {
    std::error_code ec;
    openDate_ = fs::last_write_time(plain, ec);
  }
}

std::optional<std::string> KWDocument::singleFileText(KWError* error) {
  std::string text = std::move(writeBuffer_);
  text.clear();
  if (!KWFontToJSON(*font(), text, error))
    return std::nullopt;
  return KWWithLineEnding(std::move(text), lineEnding_);
}

bool KWDocument::revertToContentsOfURL(const fs::path& url, const std::string& type,
                                       KWError* error) {
  return readFromURL(url, type, error);
}

void KWDocument::fileForPathDidChange(
    const fs::path& folder,
    const std::function<ExternalChangeChoice(const std::string&, const std::string&,
                                             const std::string&, const std::string&)>& ask,
    const std::function<void(const KWError&)>& presentError) {
  std::optional<std::string> changed = changedFileInFolder(folder);
  if (!changed)
    return;
  std::string informative = "The file “" + *changed +
                            "” has been modified by another application. Do you want to reload "
                            "the version from disk?";
  if (ask("Warning", informative, "Reload", "Keep CommitKernwright Version") !=
      ExternalChangeChoice::Reload)
    return;
  KWError error;
  if (!revertToContentsOfURL(fileURL_, fileType_, &error) && presentError)
    presentError(error);
}

} // namespace kw

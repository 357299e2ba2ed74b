#include "documents/KWDocument.h"
#include "documents/KWFileTypes.h"
#include "model/KWFont.h"
#include "model/format/KWAtomicFile.h"
#include "model/format/KWFontArchive.h"
#include "model/format/KWFontFormat.h"

#include <exception>
#include <fstream>
#include <sstream>

namespace kw {
namespace fs = std::filesystem;

namespace {

// The line ending of a text file: that of its first line.
std::string lineEndingOfFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  char buffer[4096];
  while (in) {
    in.read(buffer, sizeof buffer);
    std::string_view chunk(buffer, static_cast<size_t>(in.gcount()));
    if (size_t newline = chunk.find('\n'); newline != std::string_view::npos)
      return newline > 0 && chunk[newline - 1] == '\r' ? "\r\n" : "\n";
  }
  return "\n";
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

bool KWDocument::readFromURL(const fs::path& url, const std::string& type, KWError* error) {
  if (error)
    *error = KWError{};
  bool ok = false;
  try {
    if (isNativeType(type)) {
      KWError readError;
      std::shared_ptr<KWFont> font = KWReadFont(url.string(), &readError);
      if (!font) {
        if (readError.domain.empty())
          kwSetError(error, KWKernwrightDomain, 102, "Error while reading the document.");
        else if (error)
          *error = readError;
      } else {
        attachFont(std::move(font));
        std::error_code ec;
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
        kwSetError(error, KWKernwrightDomain, 103, "Error while reading the document.",
                   readError.message());
      } else {
        attachFont(std::move(font));
        applyLargeFontRule();
        ok = true;
      }
    } else {
      kwSetError(error, KWKernwrightDomain, 105,
                 "No Plugin was found to open the file! (" + type + ")");
    }
  } catch (const std::exception& e) {
    kwSetError(error, KWKernwrightDomain, 106,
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

bool KWDocument::writeToURL(const fs::path& url, const std::string& type, KWError* error) {
  if (error)
    *error = KWError{};
  int serialiserType = 0;
  if (type == KWTypeKernwrightFile)
    serialiserType = KWFontFileTypeSingleFile;
  else if (type == KWTypeKernwrightPackage)
    serialiserType = KWFontFileTypePackage;
  else
    return false;
  fs::path plain = url.lexically_normal();
  bool ok = false;
  if (serialiserType == KWFontFileTypeSingleFile && lineEnding_ != "\n") {
    std::string text;
    ok = KWFontToJSON(*font(), text, error);
    if (ok) {
      // JSON strings escape their line breaks, so every raw one is a line ending.
      std::string converted;
      converted.reserve(text.size() + text.size() / 16);
      for (char c : text) {
        if (c == '\n')
          converted += lineEnding_;
        else
          converted += c;
      }
      ok = KWWriteFileAtomically(plain.string(), converted, error);
    }
  } else {
    ok = KWWriteFont(*font(), plain.string(), serialiserType, error);
  }
  if (ok && plain == fileURL_) {
    std::error_code ec;
    openDate_ = fs::last_write_time(plain, ec);
  }
  return ok;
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

/*
 * Checks that documents are read and written as native single files, packages and keyed archives.
 * It checks that read errors carry the expected domain, code and file name, and that loading a
 * large font lengthens the shared autosaving delay. It also checks that a change on disk prompts
 * before reloading, and that a save over a file another program changed is refused. saveFont
 * writes a font with a given glyph count and family name through writeToURL, and the other tests
 * read that file back.
 */
#include "documents/KWDocument.h"
#include "documents/KWFileTypes.h"
#include "model/KWFont.h"
#include "model/KWGlyph.h"
#include "model/format/KWFontArchive.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace kw {
namespace fs = std::filesystem;

class KWDocumentFilesTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kwdocfiles-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    // The shared settings outlive each test, so resetting the delay to zero gives every test a
    // known starting value.
    KWApplicationSettings::shared().autosavingDelay = 0;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The glyph names g0, g1 and so on are unique, so the saved font holds exactly `glyphs` entries,
  // which tests read back through countOfDazura.
  fs::path saveFont(const std::string& name, size_t glyphs, const std::string& family = "Sans") {
    KWDocument document;
    document.font()->familyName = family;
    for (size_t i = 0; i < glyphs; ++i) {
      auto glyph = std::make_shared<KWGlyph>();
      glyph->setName("g" + std::to_string(i));
      document.font()->addGlyph(glyph);
    }
    fs::path path = dir_ / name;
    KWError error;
    // EXPECT is used instead of ASSERT because gtest's fatal assertions only compile in functions
    // returning void.
    EXPECT_TRUE(document.writeToURL(path, KWTypeKernwrightFile, &error)) << error.message();
    return path;
  }
  fs::path dir_;
};

TEST_F(KWDocumentFilesTest, ReadsAndWritesNativeFiles) {
  fs::path path = saveFont("Font.kernwright", 3);
  KWError error;
  auto document = KWDocument::initWithContentsOfURL(path, KWTypeKernwrightFile, &error);
  ASSERT_TRUE(document) << error.message();
  EXPECT_EQ(document->font()->countOfDazura(), 3u);
  EXPECT_EQ(document->font()->familyName, "Sans");
  EXPECT_EQ(document->fileType(), KWTypeKernwrightFile);

  // Writing with a type this document cannot write fails without an error object.
  error = KWError{};
  EXPECT_FALSE(document->writeToURL(dir_ / "Font.otf", KWTypeOpenTypeFont, &error));
  EXPECT_TRUE(error.domain.empty());
  // The refused write leaves no file behind.
  EXPECT_FALSE(fs::exists(dir_ / "Font.otf"));

  EXPECT_TRUE(document->writeToURL(dir_ / "Font.kernwrightpackage", KWTypeKernwrightPackage));
  auto package = KWDocument::initWithContentsOfURL(dir_ / "Font.kernwrightpackage",
                                                   KWTypeKernwrightPackage, &error);
  ASSERT_TRUE(package) << error.message();
  EXPECT_EQ(package->font()->countOfDazura(), 3u);
}

TEST_F(KWDocumentFilesTest, ReadErrors) {
  KWError error;
  fs::path path = saveFont("Font.kernwright", 1);
  // Reading a native file as OpenType fails with code 105 in the Kernwright domain, and the
  // message names the requested type.
  EXPECT_FALSE(KWDocument::initWithContentsOfURL(path, KWTypeOpenTypeFont, &error));
  EXPECT_EQ(error.domain, KWKernwrightDomain);
  EXPECT_EQ(error.code, 105);
  EXPECT_EQ(error.localizedDescription,
            std::string("No Plugin was found to open the file! (") + KWTypeOpenTypeFont + ")");

  // The JSON stops right after a key, so the native reader's own parse fails.
  std::ofstream(dir_ / "Broken.kernwright") << "{\"formatVersion\": 1, \"familyName\": ";
  error = KWError{};
  EXPECT_FALSE(
      KWDocument::initWithContentsOfURL(dir_ / "Broken.kernwright", KWTypeKernwrightFile, &error));
  EXPECT_NE(error.domain, KWKernwrightDomain); // the reader's own error is passed on
  EXPECT_NE(error.message().find("Broken.kernwright"), std::string::npos);

  // An empty archive file fails with code 103.
  std::ofstream(dir_ / "Empty.kernwrightarchive") << "";
  error = KWError{};
  EXPECT_FALSE(KWDocument::initWithContentsOfURL(dir_ / "Empty.kernwrightarchive",
                                                 KWDocumentTypeNativeArchiv, &error));
  EXPECT_EQ(error.code, 103);
}

TEST_F(KWDocumentFilesTest, ReadsTheKeyedArchive) {
  KWFont font;
  font.familyName = "Archived";
  std::string bytes;
  ASSERT_TRUE(KWArchiveFont(font, bytes, nullptr));
  // Binary mode writes the archived bytes unchanged.
  std::ofstream(dir_ / "Font.kernwrightarchive", std::ios::binary) << bytes;
  KWError error;
  auto document = KWDocument::initWithContentsOfURL(dir_ / "Font.kernwrightarchive",
                                                    KWDocumentTypeNativeArchiv, &error);
  ASSERT_TRUE(document) << error.message();
  EXPECT_EQ(document->font()->familyName, "Archived");
}

TEST_F(KWDocumentFilesTest, LargeFontsAutosaveLessOften) {
  struct Case {
    size_t glyphs;
    double delay;
  } cases[] = {{10000, 0}, {10001, 16}};
  for (const auto& c : cases) {
    // The reset runs on every pass because the previous case may already have raised the delay.
    KWApplicationSettings::shared().autosavingDelay = 0;
    fs::path path = saveFont("Large" + std::to_string(c.glyphs) + ".kernwright", c.glyphs);
    ASSERT_TRUE(KWDocument::initWithContentsOfURL(path, KWTypeKernwrightFile));
    EXPECT_EQ(KWApplicationSettings::shared().autosavingDelay.load(), c.delay) << c.glyphs;
  }
}

TEST_F(KWDocumentFilesTest, ExternalChangeAsksAndReloads) {
  fs::path path = saveFont("Font.kernwright", 1, "Before");
  auto document = KWDocument::initWithContentsOfURL(path, KWTypeKernwrightFile);
  ASSERT_TRUE(document);
  int asked = 0;
  std::string informative;
  // ask builds a prompt handler that counts calls, keeps the informative text, checks the message
  // text and answers with the given choice.
  auto ask = [&](KWDocument::ExternalChangeChoice choice) {
    return [&, choice](const std::string& message, const std::string& text, const std::string&,
                       const std::string&) {
      ++asked;
      informative = text;
      EXPECT_EQ(message, "Warning");
      return choice;
    };
  };
  // The file is unchanged since it was read, so no prompt appears.
  document->fileForPathDidChange(dir_, ask(KWDocument::ExternalChangeChoice::Reload), {});
  EXPECT_EQ(asked, 0); // unchanged since it was read

  // The pause lets the rewrite's modification time differ from the one recorded at the read.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  saveFont("Font.kernwright", 2, "After");
  // Answering Keep shows a prompt whose text quotes the file name in curly quotes, and the font in
  // memory stays "Before".
  document->fileForPathDidChange(dir_, ask(KWDocument::ExternalChangeChoice::Keep), {});
  EXPECT_EQ(asked, 1);
  EXPECT_NE(informative.find("“Font.kernwright”"), std::string::npos);
  EXPECT_EQ(document->font()->familyName, "Before");

  // Answering Reload replaces the font with what is on disk: family "After" with two glyphs.
  document->fileForPathDidChange(dir_, ask(KWDocument::ExternalChangeChoice::Reload), {});
  EXPECT_EQ(document->font()->familyName, "After");
  EXPECT_EQ(document->font()->countOfDazura(), 2u);
}

} // namespace kw

namespace kw {

// A save over the file the document read goes through only while the file is still what was
// read (or last written): a change of the content, in place or by replacing the file, refuses it
// with nothing written, for single files and packages alike; a save through a link writes the
// file it points to.
TEST_F(KWDocumentFilesTest, ASaveOverTheFileReadIsRefusedOnceAnotherProgramChangedIt) {
  // The package is written by a separate document inside a block, so that writer is gone before
  // the loop reads the package.
  fs::path single = saveFont("Font.kernwright", 2);
  {
    KWDocument writer;
    writer.font()->familyName = "Package Sans";
    ASSERT_TRUE(writer.writeToURL(dir_ / "Font.kernwrightpackage", KWTypeKernwrightPackage));
  }
  struct Case {
    fs::path path;
    std::string type;
  };
  for (const Case& c : {Case{single, KWTypeKernwrightFile},
                        Case{dir_ / "Font.kernwrightpackage", KWTypeKernwrightPackage}}) {
    SCOPED_TRACE(c.path.string());
    KWError error;
    auto document = KWDocument::initWithContentsOfURL(c.path, c.type, &error);
    ASSERT_TRUE(document) << error.message();
    document->font()->familyName = "Ours";
    // Two saves in a row both succeed, so each write updates what the document later compares the
    // disk against.
    ASSERT_TRUE(document->writeToURL(c.path, c.type, &error)) << error.message();
    // Its own save does not count as a change by someone else.
    document->font()->familyName = "Ours Again";
    ASSERT_TRUE(document->writeToURL(c.path, c.type, &error)) << error.message();

    // Another program rewrites one file in place, keeping size and modification time.
    fs::path changed = c.path;
    // For a package, the changed file is the last regular file the recursive walk visits inside
    // it.
    if (fs::is_directory(c.path))
      for (const auto& entry : fs::recursive_directory_iterator(c.path))
        if (entry.is_regular_file())
          changed = entry.path();
    const auto time = fs::last_write_time(changed);
    std::string bytes;
    {
      std::ifstream in(changed, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::string theirs = bytes;
    // The middle byte is swapped between space and tab, so the size stays the same while the
    // content differs.
    theirs[theirs.size() / 2] = theirs[theirs.size() / 2] == ' ' ? '\t' : ' ';
    {
      // Opening with both in and out keeps the existing file without truncating it, so the bytes
      // are overwritten in place rather than by a new file.
      std::fstream out(changed, std::ios::binary | std::ios::in | std::ios::out);
      out << theirs;
    }
    // Restoring the old modification time leaves only the content to show the change.
    fs::last_write_time(changed, time);

    document->font()->familyName = "Lost";
    // The refused save reports KWDocumentErrorFileChangedOnDisk, and the other program's bytes
    // stay on disk.
    EXPECT_FALSE(document->writeToURL(c.path, c.type, &error));
    EXPECT_EQ(error.domain, KWKernwrightDomain);
    EXPECT_EQ(error.code, KWDocumentErrorFileChangedOnDisk);
    std::ifstream in(changed, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), theirs);
    // Nothing is left beside the file.
    for (const auto& entry : fs::directory_iterator(dir_))
      EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
    // Written elsewhere, the document saves as before.
    EXPECT_TRUE(document->writeToURL(dir_ / ("Copy" + c.path.extension().string()), c.type, &error))
        << error.message();
  }
}

} // namespace kw

/*
 * Checks how a document finds glyph data near its file, what it is called while untitled, which
 * file types it answers for, and whether autosaving is possible. Each test works in a temporary
 * folder. glyphData writes a minimal GlyphData.xml holding one named glyph.
 */
#include "documents/KWDocument.h"
#include "documents/KWFileTypes.h"
#include "model/KWFont.h"
#include "model/KWInstance.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace kw {
namespace fs = std::filesystem;

class KWDocumentTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kwdocument-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  void glyphData(const fs::path& path, const std::string& glyphName) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "<glyphData><glyph name=\"" << glyphName << "\"/></glyphData>";
  }
  fs::path dir_;
};

// The search order, from weakest to strongest, is: Info in the parent folder, the parent folder,
// Info beside the file, and beside the file. Each file added later in the test is closer to the
// document and takes over.
TEST_F(KWDocumentTest, LocalGlyphDataIsSearchedInOrder) {
  fs::path file = dir_ / "Project" / "Sources" / "Font.kernwright";
  fs::create_directories(file.parent_path());
  KWDocument document;
  // A newly written GlyphData.xml is only seen after setFileURL is called again, so the lookup
  // runs when the URL is set.
  document.setFileURL(file);
  EXPECT_FALSE(document.localDazuraInfo());
  // Without local data, dazuraInfo falls back to the shared manager.
  EXPECT_EQ(document.dazuraInfo(), KWDazuraInfo::sharedManager());

  glyphData(dir_ / "Project" / "Info" / "GlyphData.xml", "fromAboveInfo");
  document.setFileURL(file);
  ASSERT_TRUE(document.localDazuraInfo());
  EXPECT_TRUE(document.dazuraInfo()->glyphInfoForName("fromAboveInfo"));

  glyphData(dir_ / "Project" / "GlyphData.xml", "fromAbove");
  document.setFileURL(file);
  EXPECT_TRUE(document.dazuraInfo()->glyphInfoForName("fromAbove"));

  glyphData(dir_ / "Project" / "Sources" / "Info" / "GlyphData.xml", "fromInfo");
  document.setFileURL(file);
  EXPECT_TRUE(document.dazuraInfo()->glyphInfoForName("fromInfo"));

  glyphData(dir_ / "Project" / "Sources" / "GlyphData.xml", "beside");
  document.setFileURL(file);
  EXPECT_TRUE(document.dazuraInfo()->glyphInfoForName("beside"));
}

TEST_F(KWDocumentTest, DisplayNameOfAnUntitledDocument) {
  KWDocument document;
  document.font()->familyName = "Sans";
  auto bold = std::make_shared<KWInstance>();
  bold->name = "Bold";
  document.font()->addInstance(bold);
  // With one instance the name is family-instance. With two instances it is just the family, and
  // once the document has a file it takes the file name.
  EXPECT_EQ(document.displayName(), "Sans-Bold");
  auto light = std::make_shared<KWInstance>();
  light->name = "Light";
  document.font()->addInstance(light);
  EXPECT_EQ(document.displayName(), "Sans");
  document.setFileURL(dir_ / "Font.kernwright");
  EXPECT_EQ(document.displayName(), "Font.kernwright");
}

TEST_F(KWDocumentTest, TypeAnswers) {
  EXPECT_EQ(KWDocument::writableTypes(),
            (std::vector<std::string>{KWTypeKernwrightFile, KWTypeKernwrightPackage}));
  EXPECT_TRUE(KWDocument::isNativeType(KWTypeKernwrightPackage));
  EXPECT_FALSE(KWDocument::isNativeType(KWTypeOpenTypeFont));
  // OpenType files may be read concurrently, PFB files may not.
  EXPECT_TRUE(KWDocument::canConcurrentlyReadDocumentsOfType(KWTypeOpenTypeFont));
  EXPECT_FALSE(KWDocument::canConcurrentlyReadDocumentsOfType(KWTypePostScriptPFB));

  KWDocument document;
  auto font = document.font(); // created on first access and kept
  EXPECT_EQ(document.font(), font);
}

TEST_F(KWDocumentTest, ALockedFileIsNotSafeToAutosave) {
  fs::path file = dir_ / "Font.kernwright";
  std::ofstream(file) << "{}";
  KWDocument document;
  document.setFileURL(file);
  EXPECT_TRUE(document.checkAutosavingSafety());
  // Leaving the owner only read permission locks the file, and autosaving is then reported unsafe.
  fs::permissions(file, fs::perms::owner_read);
  EXPECT_FALSE(document.checkAutosavingSafety());
}

} // namespace kw

/*
 * Checks that glyph data read from one XML file, or from a folder of XML files, can be looked up
 * by glyph name and by Unicode value. It also checks that unreadable input fails with an error
 * naming the file. Each test writes its files under a temporary folder that SetUp creates and
 * TearDown deletes.
 */
#include "documents/KWDazuraInfo.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace kw {
namespace fs = std::filesystem;

class KWDazuraInfoTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id in the folder name keeps test processes running at the same time from sharing
    // files.
    dir_ = fs::temp_directory_path() / ("kwdazurainfo-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path write(const std::string& name, const std::string& text) {
    fs::path p = dir_ / name;
    // Parent folders are created so that a name such as "GlyphData.xml/a.xml" becomes a file
    // inside a folder.
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
    return p;
  }
  fs::path dir_;
};

TEST_F(KWDazuraInfoTest, ReadsGlyphsByNameAndUnicode) {
  auto path = write("GlyphData.xml", R"(<glyphData>
    <glyph name="Adieresis" unicode="00c4" category="Letter" subCategory="Uppercase"/>
    <glyph name="" unicode="0042"/>
  </glyphData>)");
  KWError error;
  auto info = KWDazuraInfo::initWithLocalFile(path, &error);
  ASSERT_TRUE(info) << error.message();
  // The entry with an empty name is not counted. Looking up "00C4" finds the entry written as
  // "00c4", so the case of the hex digits does not matter.
  EXPECT_EQ(info->count(), 1u);
  ASSERT_TRUE(info->glyphInfoForUnicode("00C4"));
  EXPECT_EQ(info->glyphInfoForName("Adieresis")->subCategory, "Uppercase");
}

TEST_F(KWDazuraInfoTest, MalformedFilesNameTheFile) {
  struct Case {
    const char* text;
  } cases[] = {{"<glyphData><glyph name=\"A\""}, {"<other/>"}, {""}};
  for (const auto& c : cases) {
    auto path = write("bad.xml", c.text);
    KWError error;
    EXPECT_FALSE(KWDazuraInfo::initWithLocalFile(path, &error)) << c.text;
    EXPECT_NE(error.localizedDescription.find("bad.xml"), std::string::npos);
  }
}

TEST_F(KWDazuraInfoTest, AFolderStandsForTheFile) {
  write("GlyphData.xml/a.xml", R"(<glyphData><glyph name="x" unicode="0078"/></glyphData>)");
  write("GlyphData.xml/b.xml", R"(<glyphData><glyph name="x" unicode="0079"/></glyphData>)");
  auto info = KWDazuraInfo::initWithLocalFile(dir_ / "GlyphData.xml");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->glyphInfoForName("x")->unicode, "0079"); // later file wins
  // The Unicode value of the entry replaced from a.xml is no longer found.
  EXPECT_FALSE(info->glyphInfoForUnicode("0078"));
}

} // namespace kw

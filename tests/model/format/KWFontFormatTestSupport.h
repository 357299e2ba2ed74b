#pragma once
// Shared helpers of the file-format tests: reading fixtures, temporary folders, listing lines.

#include "model/KWFont.h"
#include "model/format/KWAtomicFile.h"
#include "model/format/KWFontFormat.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kw::test {

inline std::string fixturePath(const std::string& name) {
  return std::string(KW_FIXTURES_DIR) + "/" + name;
}

inline std::string readFile(const std::string& path) {
  std::string bytes;
  KWError error;
  EXPECT_TRUE(KWReadWholeFile(path, bytes, &error)) << error.message();
  return bytes;
}

inline std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// A fresh folder under the system temporary folder, removed at the end of the test.
class TemporaryFolder {
public:
  TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kwformat-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TemporaryFolder() { KWRemoveTree(path_); }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  // Names of the entries directly in the folder, sorted.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

private:
  std::string path_;
};

inline std::shared_ptr<KWFont> loadRich() {
  KWError error;
  auto font = KWFont::initWithURL(fixturePath("rich.kernwright"), &error);
  EXPECT_TRUE(font) << error.message();
  return font;
}

} // namespace kw::test

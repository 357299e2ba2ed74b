#pragma once
// A fresh demo repository (`kwcommit demo`) for a test: its folder, font, and the font's HEAD and
// working-copy bytes as the demo made them.

#include "cli/KWCliRun.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kw::test {

class KWDemoRepositoryTest : public ::testing::Test {
protected:
  std::filesystem::path folder;
  std::filesystem::path fontFile;
  std::string headBytes, workingBytes;

  // Also for each case of a table that needs a repository of its own.
  void makeDemo() {
    folder = makeTemporaryFolder() / "demo";
    fontFile = folder / "Demo.kernwright";
    Outcome demo = kwcommit({"demo", folder.string()});
    ASSERT_EQ(demo.status, 0) << demo.err;
    headBytes = git(folder, {"show", "HEAD:Demo.kernwright"});
    workingBytes = readFile(fontFile);
  }

  // `arguments` with "-C FOLDER" after the command.
  std::vector<std::string> with(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin() + 1, {"-C", folder.string()});
    return arguments;
  }
};

} // namespace kw::test

/*
 * Checks that a path's type comes from its extension, regardless of letter case, or from its being
 * a folder, and that a missing path gives a POSIX error. It also covers the conformance query and
 * the query that picks a matching type from a list.
 */
#include "documents/KWFileTypes.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace kw {
namespace fs = std::filesystem;

TEST(KWFileTypes, IdentifiesByExtensionAndFolder) {
  fs::path dir = fs::temp_directory_path() / ("kwtypes-" + std::to_string(::getpid()));
  fs::create_directories(dir / "Font.kernwrightpackage");
  fs::create_directories(dir / "plain");
  // The extension is written in mixed case and still maps to the Kernwright file type.
  std::ofstream(dir / "Font.KernWright") << "{}";
  std::ofstream(dir / "notes") << "x";
  struct Case {
    const char* name;
    const char* type;
  } cases[] = {{"Font.KernWright", KWTypeKernwrightFile},
               {"Font.kernwrightpackage", KWTypeKernwrightPackage},
               {"plain", KWTypeFolder},
               {"notes", KWTypeData}};
  // value_or turns a missing type into "?", so a failing case prints the mismatch instead of an
  // empty optional.
  for (const auto& c : cases)
    EXPECT_EQ(KWTypeOfPath(dir / c.name).value_or("?"), c.type) << c.name;

  KWError error;
  EXPECT_FALSE(KWTypeOfPath(dir / "missing", &error));
  EXPECT_EQ(error.domain, "POSIX");

  EXPECT_TRUE(KWTypeOfURLConformsToType(dir / "Font.KernWright", KWTypeData));
  EXPECT_TRUE(KWTypeOfURLConformsToType(dir / "Font.kernwrightpackage", KWTypeDirectory));
  // A relative path that does not exist conforms to no type.
  EXPECT_FALSE(KWTypeOfURLConformsToType("relative.kernwright", KWTypeKernwrightFile));
  EXPECT_EQ(KWTypeOfURLInTypeNames(dir / "Font.kernwrightpackage",
                                   {KWTypeKernwrightFile, KWTypeKernwrightPackage})
                .value_or("?"),
            KWTypeKernwrightPackage);
  // notes is plain data, which is not in the list, so no type is returned.
  EXPECT_FALSE(KWTypeOfURLInTypeNames(dir / "notes", {KWTypeKernwrightFile}));
  fs::remove_all(dir);
}

} // namespace kw

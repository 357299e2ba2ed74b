#pragma once
// A temporary folder only its user can enter (0700), for copies of unreleased fonts: files
// written through it are 0600, and the folder goes away with the object unless kept.

#include "base/KWError.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kw {

class KWPrivateTemporaryFolder {
public:
  // A new, uniquely named folder in the system temporary folder.
  static std::unique_ptr<KWPrivateTemporaryFolder> create(KWError* error = nullptr);
  ~KWPrivateTemporaryFolder();
  KWPrivateTemporaryFolder(const KWPrivateTemporaryFolder&) = delete;
  KWPrivateTemporaryFolder& operator=(const KWPrivateTemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes `bytes` to a new file `name` (0600) in the folder.
  std::optional<std::filesystem::path> writeFile(const std::string& name, std::string_view bytes,
                                                 KWError* error = nullptr);
  // Leaves the folder in place for a caller that takes over its removal.
  std::filesystem::path keep();

private:
  explicit KWPrivateTemporaryFolder(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;
  bool kept_ = false;
};

} // namespace kw

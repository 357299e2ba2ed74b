#pragma once
// The desktop's file manager and default applications ("Show in Finder", "Open in Kernwright").
// The interface lets tests and headless runs replace the desktop.

#include <filesystem>
#include <memory>

namespace kw {

class KWDesktopServices {
public:
  virtual ~KWDesktopServices() = default;
  // Shows the file in the file manager (its folder, where the file cannot be selected).
  virtual bool revealFile(const std::filesystem::path& file) = 0;
  // Opens the file or folder with the desktop's default application for it.
  virtual bool openPath(const std::filesystem::path& path) = 0;

  // xdg-open on Linux.
  static std::unique_ptr<KWDesktopServices> makeDefault();
};

} // namespace kw

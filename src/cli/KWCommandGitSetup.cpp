// kwcommit git-setup [--global] [--undo]: makes `git diff` show fonts as difference trees by
// naming kwcommit as the diff driver of *.kernwright files; --undo takes exactly that out again.
// The repository's own settings (.git/config, .git/info/attributes) by default, the user's
// (the global config and attributes files) with --global. Tracked files such as .gitattributes
// are left to the user: they belong to the project's history.

#include "cli/KWArguments.h"
#include "cli/KWCommand.h"
#include "cli/KWRepositoryCommandSupport.h"
#include "model/format/KWAtomicFile.h"
#include "repository/KWGitHandles.h"
#include "repository/KWRepository.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <unistd.h>

namespace kw {

namespace {
namespace fs = std::filesystem;

constexpr const char* kAttributeLine = "*.kernwright diff=kernwright";
constexpr const char* kCommandKey = "diff.kernwright.command";

[[noreturn]] void failWithGit(const std::string& what) {
  const git_error* last = git_error_last();
  throw KWCommandFailure(what + (last && last->message ? ": " + std::string(last->message) : ""));
}

fs::path home() {
  const char* value = std::getenv("HOME");
  if (!value || !*value)
    throw KWCommandFailure("HOME is not set, so there is no global Git configuration");
  return value;
}

fs::path xdgConfigHome() {
  const char* value = std::getenv("XDG_CONFIG_HOME");
  return value && *value ? fs::path(value) : home() / ".config";
}

// As `git config --global` picks it: ~/.gitconfig, unless only the XDG file exists.
fs::path globalConfigFile() {
  std::error_code ec;
  const fs::path classic = home() / ".gitconfig";
  const fs::path xdg = xdgConfigHome() / "git" / "config";
  return !fs::exists(classic, ec) && fs::exists(xdg, ec) ? xdg : classic;
}

// core.attributesFile when set (a leading "~/" is the home folder), else Git's default.
fs::path globalAttributesFile(git_config* config) {
  git_buf value = GIT_BUF_INIT;
  std::string configured;
  if (config && git_config_get_path(&value, config, "core.attributesFile") == 0)
    configured.assign(value.ptr, value.size);
  git_buf_dispose(&value);
  if (!configured.empty())
    return configured.starts_with("~/") ? home() / configured.substr(2) : fs::path(configured);
  return xdgConfigHome() / "git" / "attributes";
}

// How git should call this program: by name when that is what PATH finds, else by its full path.
// Wrapped so that `git diff` keeps working when the program is gone (the package removed) or
// fails: git then gets its own text diff instead of stopping at "external diff died".
std::string driverCommand() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  std::string program = ec ? "kwcommit" : self.string();
  if (const char* path = std::getenv("PATH")) {
    std::string folders = path;
    size_t start = 0;
    while (start <= folders.size()) {
      size_t end = folders.find(':', start);
      if (end == std::string::npos)
        end = folders.size();
      const fs::path candidate = fs::path(folders.substr(start, end - start)) / "kwcommit";
      if (!ec && fs::equivalent(candidate, self, ec) && !ec) {
        program = "kwcommit";
        break;
      }
      ec.clear();
      start = end + 1;
    }
  }
  // Git runs it through the shell: quote the path.
  std::string quoted = "'";
  for (char c : program)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  const std::string command = program == "kwcommit" ? program : quoted + "'";
  // Git appends the driver's arguments ("$@") to the command, so it ends in the function's name.
  return "kwcommit_diff() { if command -v " + command + " >/dev/null 2>&1; then " + command +
         " diff-driver \"$@\" && return 0; fi; echo \"kwcommit is not available; Git's text "
         "diff of $1 follows\"; git diff --no-index --no-ext-diff -- \"$2\" \"$5\"; return 0; "
         "}; kwcommit_diff";
}

std::string readText(const fs::path& file) {
  std::string text;
  KWError error;
  if (!KWReadWholeFile(file.string(), text, &error) &&
      !(error.domain == KWPOSIXErrorDomain && error.code == ENOENT))
    throw KWCommandFailure(KWOneLineMessage(error));
  return text;
}

void writeText(const fs::path& file, const std::string& text) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  KWError error;
  if (!KWWriteFileAtomically(file.string(), text, &error))
    throw KWCommandFailure(KWOneLineMessage(error));
}

// Adds or removes our line; true when the file changed.
bool editAttributes(const fs::path& file, bool add) {
  const std::string text = readText(file);
  std::string kept;
  bool present = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    const size_t next = end == std::string::npos ? text.size() : end + 1;
    std::string line = text.substr(start, (end == std::string::npos ? text.size() : end) - start);
    if (line == kAttributeLine)
      present = true;
    else
      kept += text.substr(start, next - start);
    start = next;
  }
  if (add == present)
    return false;
  if (add) {
    if (!kept.empty() && kept.back() != '\n')
      kept += '\n';
    kept += std::string(kAttributeLine) + "\n";
  } else if (kept.empty()) {
    // Nothing else was in it: the file goes, as before the set-up.
    std::error_code ec;
    fs::remove(file, ec);
    return true;
  }
  writeText(file, kept);
  return true;
}

int runGitSetup(const KWArguments& arguments, std::ostream& out) {
  const KWArguments& line = arguments;
  if (!line.positional().empty())
    throw KWCommandFailure("unexpected argument '" + line.positional()[0] + "'", true);
  const bool global = line.has("--global"), undo = line.has("--undo");
  git_libgit2_init();

  KWGitConfigHandle config;
  fs::path attributes;
  std::unique_ptr<KWRepository> repository;
  if (global) {
    const fs::path file = globalConfigFile();
    git_config* raw = nullptr;
    if (!undo)
      writeText(file, readText(file)); // libgit2 opens only files that exist
    if (git_config_open_ondisk(&raw, file.c_str()) < 0)
      failWithGit("cannot open " + file.string());
    config.reset(raw);
    git_config* defaults = nullptr;
    git_config_open_default(&defaults);
    KWGitConfigHandle defaultsHandle(defaults);
    attributes = globalAttributesFile(defaults);
  } else {
    KWError error;
    repository = KWRepository::discoverRepositoryFromURL(std::filesystem::path("."), &error);
    if (!repository)
      throw KWCommandFailure("'" + std::filesystem::path(".").string() +
                             "' is not inside a Git repository (use --global for all of them)");
    git_config* all = nullptr;
    git_config* local = nullptr;
    if (git_repository_config(&all, repository->gitRepository()) < 0)
      failWithGit("cannot read the repository's configuration");
    KWGitConfigHandle allHandle(all);
    if (git_config_open_level(&local, all, GIT_CONFIG_LEVEL_LOCAL) < 0)
      failWithGit("cannot open the repository's configuration");
    config.reset(local);
    attributes = fs::path(git_repository_path(repository->gitRepository())) / "info" / "attributes";
  }

  const std::string where = global ? "your Git configuration" : "this repository";
  if (undo) {
    const int rc = git_config_delete_entry(config.get(), kCommandKey);
    if (rc < 0 && rc != GIT_ENOTFOUND)
      failWithGit("cannot remove " + std::string(kCommandKey));
    const bool removed = editAttributes(attributes, false) || rc == 0;
    out << (removed ? "Removed the kwcommit diff driver from " + where +
                          "; git diff shows fonts as text again.\n"
                    : "The kwcommit diff driver was not set up in " + where + ".\n");
    return 0;
  }
  const std::string command = driverCommand();
  if (git_config_set_string(config.get(), kCommandKey, command.c_str()) < 0)
    failWithGit("cannot set " + std::string(kCommandKey));
  editAttributes(attributes, true);
  out << "git diff now shows *.kernwright files of " << where << " as difference trees.\n  "
      << kCommandKey << " = " << command << "\n  " << attributes.string() << ": " << kAttributeLine
      << "\n"
      << "git show and git log -p show them with --ext-diff. 'kwcommit git-setup"
      << (global ? " --global" : "") << " --undo' takes it out again.\n";
  return 0;
}

} // namespace

extern const KWCommand KWCommandGitSetup = {
    "git-setup",
    "",
    "makes git diff show .kernwright files as difference trees (this repository, or all with "
    "--global); --undo takes it out",
    "Sets diff.kernwright.command and adds \"*.kernwright diff=kernwright\" to "
    ".git/info/attributes (with --global: the global configuration and core.attributesFile, by "
    "default ~/.config/git/attributes). git show and git log -p show fonts with --ext-diff. "
    "Should kwcommit be missing or fail, git diff shows its own text diff instead.",
    {{"--global", nullptr, "set it up for all of your repositories"},
     {"--undo", nullptr, "take exactly that out again"}},
    KWCompletion::none,
    runGitSetup};

} // namespace kw

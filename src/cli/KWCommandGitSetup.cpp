// kwcommit git-setup [--global] [--undo]: makes `git diff` show fonts as difference trees and
// `git merge` merge them by their structure, by naming kwcommit as the diff and merge driver of
// *.kernwright files; --undo takes exactly that out again.
// The repository's own settings (.git/config, .git/info/attributes) by default, the user's
// (the global config and attributes files) with --global. Tracked files such as .gitattributes
// are left to the user: they belong to the project's history.

#include "cli/KWArguments.h"
#include "cli/KWCommand.h"
#include "cli/KWRepositoryCommandSupport.h"
#include "cli/KWSelfCommand.h"
#include "model/format/KWAtomicFile.h"
#include "repository/KWGitHandles.h"
#include "repository/KWRepository.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <unistd.h>
#include <vector>

namespace kw {

namespace {
namespace fs = std::filesystem;

constexpr const char* kAttributeLine = "*.kernwright diff=kernwright merge=kernwright";
// The files inside a package, at any depth: each is read as the part of the font it is. Their
// merges stay Git's own: the merge driver merges whole font files.
constexpr const char* kPackageAttributeLine = "**/*.kernwrightpackage/** diff=kernwright";
constexpr const char* kPackagePattern = "**/*.kernwrightpackage/**";
// What set-ups before the merge driver wrote; --undo takes it out too.
constexpr const char* kDiffOnlyAttributeLine = "*.kernwright diff=kernwright";
constexpr const char* kCommandKey = "diff.kernwright.command";
constexpr const char* kMergeDriverKey = "merge.kernwright.driver";
constexpr const char* kMergeNameKey = "merge.kernwright.name";
constexpr const char* kMergeName = "kwcommit: fonts merged by their structure";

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
  const std::string program = KWSelfProgram();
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

// The merge driver, wrapped likewise: without kwcommit git gets its own text merge, conflict
// markers and all, as if no driver were set.
std::string mergeDriverCommand() {
  const std::string diff = driverCommand();
  // The program as the diff driver names it: between "command -v " and " >/dev/null".
  const size_t from = diff.find("command -v ") + 11;
  const std::string command = diff.substr(from, diff.find(" >/dev/null") - from);
  return "kwcommit_merge() { if command -v " + command + " >/dev/null 2>&1; then " + command +
         " merge-driver \"$@\"; return $?; fi; git merge-file -L ours -L base -L theirs \"$2\" "
         "\"$1\" \"$3\"; }; kwcommit_merge %O %A %B %P";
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

// The attribute pattern and, when the line speaks of the diff or merge attribute, what it says
// ("diff=other", "-diff", "binary"...); "" for lines that leave it alone.
std::string diffSettingOfLine(const std::string& line, std::string& pattern) {
  std::vector<std::string> words;
  size_t start = 0;
  while (start < line.size()) {
    start = line.find_first_not_of(" \t\r", start);
    if (start == std::string::npos)
      break;
    size_t end = line.find_first_of(" \t\r", start);
    if (end == std::string::npos)
      end = line.size();
    words.push_back(line.substr(start, end - start));
    start = end;
  }
  pattern = words.empty() || words[0].starts_with("#") ? "" : words[0];
  for (size_t i = 1; i < words.size(); ++i) {
    const std::string& word = words[i];
    for (const char* attribute : {"diff", "merge"})
      if (word == attribute || word == "-" + std::string(attribute) ||
          word == "!" + std::string(attribute) || word.starts_with(std::string(attribute) + "="))
        return word;
    if (word == "binary")
      return word;
  }
  return "";
}

// Refuses when the file already gives *.kernwright files a diff or merge setting of its own:
// ours would override it.
void refuseOtherAttribute(const fs::path& file) {
  const std::string text = readText(file);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    const std::string line = text.substr(start, end - start);
    std::string pattern;
    const std::string setting = diffSettingOfLine(line, pattern);
    if (line != kAttributeLine && line != kDiffOnlyAttributeLine && line != kPackageAttributeLine &&
        !setting.empty() &&
        (pattern == "*.kernwright" || pattern == "*" || pattern == kPackagePattern))
      throw KWCommandFailure(file.string() + " already has '" + line +
                             "'; nothing was changed. Remove that line first to use kwcommit "
                             "as the diff and merge driver.");
    start = end + 1;
  }
}

// Adds our line, or removes it leaving the file byte for byte as it was before the set-up
// (a file without a final line break keeps none, a file that was not there goes). True when
// the file changed.
bool editAttributes(const fs::path& file, bool add, const std::string& line = kAttributeLine) {
  const std::string text = readText(file);
  size_t at = std::string::npos;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    if (text.compare(start, end - start, line) == 0) {
      at = start;
      break;
    }
    start = end + 1;
  }
  if (add == (at != std::string::npos))
    return false;
  std::string edited;
  if (add) {
    // A file without a final line break gets ours before the line, and keeps none after it.
    edited = text.empty() || text.back() == '\n' ? text + line + "\n" : text + "\n" + line;
  } else {
    size_t from = at, to = at + line.size();
    if (to < text.size())
      ++to; // its line break
    else if (from > 0)
      --from; // the last line, without a break: the break before it came with it
    edited = text.substr(0, from) + text.substr(to);
    if (edited.empty()) {
      // Nothing else was in it: the file goes, as before the set-up.
      std::error_code ec;
      fs::remove(file, ec);
      return true;
    }
  }
  writeText(file, edited);
  return true;
}

// Whether a configured command is one git-setup wrote: kwcommit's diff driver, by name or path.
bool isOurCommand(const std::string& command) {
  return command == driverCommand() || command == "kwcommit diff-driver" ||
         (command.ends_with("kwcommit' diff-driver") && command.starts_with("'"));
}

bool isOurMergeCommand(const std::string& command) {
  return command == mergeDriverCommand() || (command.find("kwcommit") != std::string::npos &&
                                             command.ends_with("merge-driver %O %A %B %P"));
}

// git config --unset leaves the section header behind; an empty [diff "kernwright"] (or
// `section`) left by the removal goes too, so the file is as before the set-up.
void removeEmptyDriverSection(const fs::path& file,
                              const std::string& section = "[diff \"kernwright\"]") {
  const std::string text = readText(file);
  std::string edited;
  size_t start = 0;
  bool changed = false;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    const size_t next = end == std::string::npos ? text.size() : end + 1;
    std::string line = text.substr(start, next - start);
    std::string trimmed = line;
    trimmed.erase(0, trimmed.find_first_not_of(" \t"));
    trimmed.erase(trimmed.find_last_not_of(" \t\r\n") + 1);
    if (trimmed == section) {
      // Empty when only blank lines follow before the next section or the end.
      size_t scan = next;
      bool empty = true;
      while (scan < text.size()) {
        size_t lineEnd = text.find('\n', scan);
        const size_t after = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
        std::string body = text.substr(scan, after - scan);
        body.erase(0, body.find_first_not_of(" \t\r\n"));
        if (body.starts_with("["))
          break;
        if (!body.empty()) {
          empty = false;
          break;
        }
        scan = after;
      }
      if (empty) {
        changed = true;
        start = next;
        continue;
      }
    }
    edited += line;
    start = next;
  }
  if (changed)
    writeText(file, edited);
}

std::optional<std::string> configuredCommand(git_config* config, const char* key = kCommandKey) {
  git_buf value = GIT_BUF_INIT;
  std::optional<std::string> result;
  if (git_config_get_string_buf(&value, config, key) == 0)
    result.emplace(value.ptr, value.size);
  else
    git_error_clear();
  git_buf_dispose(&value);
  return result;
}

int runGitSetup(const KWArguments& arguments, std::ostream& out) {
  const KWArguments& line = arguments;
  if (!line.positional().empty())
    throw KWCommandFailure("unexpected argument '" + line.positional()[0] + "'", true);
  const bool global = line.has("--global"), undo = line.has("--undo");
  git_libgit2_init();

  KWGitConfigHandle config;
  fs::path configFile;
  fs::path attributes;
  std::unique_ptr<KWRepository> repository;
  if (global) {
    const fs::path file = globalConfigFile();
    configFile = file;
    git_config* raw = nullptr;
    if (!undo && !fs::exists(file))
      writeText(file, ""); // libgit2 opens only files that exist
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
    configFile = fs::path(git_repository_path(repository->gitRepository())) / "config";
  }

  const std::string where = global ? "your Git configuration" : "this repository";
  const std::optional<std::string> existing = configuredCommand(config.get());
  const std::optional<std::string> existingMerge = configuredCommand(config.get(), kMergeDriverKey);
  if (undo) {
    // Only what the set-up wrote goes: the user's own driver stays.
    bool removed = false;
    if (existing && isOurCommand(*existing)) {
      const int rc = git_config_delete_entry(config.get(), kCommandKey);
      if (rc < 0 && rc != GIT_ENOTFOUND)
        failWithGit("cannot remove " + std::string(kCommandKey));
      removeEmptyDriverSection(configFile);
      removed = rc == 0;
    }
    if (existingMerge && isOurMergeCommand(*existingMerge)) {
      for (const char* key : {kMergeDriverKey, kMergeNameKey}) {
        const int rc = git_config_delete_entry(config.get(), key);
        if (rc < 0 && rc != GIT_ENOTFOUND)
          failWithGit("cannot remove " + std::string(key));
        git_error_clear();
      }
      removeEmptyDriverSection(configFile, "[merge \"kernwright\"]");
      removed = true;
    }
    removed = editAttributes(attributes, false) || removed;
    removed = editAttributes(attributes, false, kDiffOnlyAttributeLine) || removed;
    removed = editAttributes(attributes, false, kPackageAttributeLine) || removed;
    out << (removed ? "Removed the kwcommit diff and merge drivers from " + where +
                          "; git diff shows fonts as text again.\n"
                    : "The kwcommit diff driver was not set up in " + where + ".\n");
    if (existing && !isOurCommand(*existing))
      out << "  " << kCommandKey << " = " << *existing << " is not kwcommit's and stays.\n";
    if (existingMerge && !isOurMergeCommand(*existingMerge))
      out << "  " << kMergeDriverKey << " = " << *existingMerge
          << " is not kwcommit's and stays.\n";
    return 0;
  }
  const std::string command = driverCommand();
  // Nothing the user set is overwritten: checked before anything is written.
  if (existing && !isOurCommand(*existing))
    throw KWCommandFailure(std::string(kCommandKey) + " is already set to '" + *existing + "' in " +
                           configFile.string() +
                           "; nothing was changed. Remove it first (git config " +
                           (global ? "--global " : "") + "--unset " + kCommandKey +
                           ") to use kwcommit as the diff driver.");
  if (existingMerge && !isOurMergeCommand(*existingMerge))
    throw KWCommandFailure(std::string(kMergeDriverKey) + " is already set to '" + *existingMerge +
                           "' in " + configFile.string() +
                           "; nothing was changed. Remove it first (git config " +
                           (global ? "--global " : "") +
                           "--remove-section merge.kernwright) to "
                           "use kwcommit as the merge driver.");
  refuseOtherAttribute(attributes);
  if (repository) {
    // A tracked .gitattributes may name another driver; ours would override it.
    auto refuseTracked = [&](const char* samplePath, const std::string& attribute,
                             const std::string& files, const std::string& role) {
      const char* value = nullptr;
      if (git_attr_get(&value, repository->gitRepository(), 0, samplePath, attribute.c_str()) ==
              0 &&
          !GIT_ATTR_IS_UNSPECIFIED(value) &&
          !(GIT_ATTR_HAS_VALUE(value) && std::string(value) == "kernwright"))
        throw KWCommandFailure("the attributes of this repository already set " + attribute +
                               (GIT_ATTR_IS_FALSE(value)  ? " off (-" + attribute + ")"
                                : GIT_ATTR_IS_TRUE(value) ? std::string(" on")
                                                          : "=" + std::string(value)) +
                               " for " + files +
                               "; nothing was changed. Remove that setting first to use "
                               "kwcommit as the " +
                               role + ".");
    };
    refuseTracked("font.kernwright", "diff", ".kernwright files", "diff driver");
    refuseTracked("Font.kernwrightpackage/glyphs/a.json", "diff",
                  "the files of .kernwrightpackage folders", "diff driver");
    refuseTracked("font.kernwright", "merge", ".kernwright files", "merge driver");
  }
  if (!existing && git_config_set_string(config.get(), kCommandKey, command.c_str()) < 0)
    failWithGit("cannot set " + std::string(kCommandKey));
  const std::string mergeCommand = mergeDriverCommand();
  if (!existingMerge &&
      (git_config_set_string(config.get(), kMergeNameKey, kMergeName) < 0 ||
       git_config_set_string(config.get(), kMergeDriverKey, mergeCommand.c_str()) < 0))
    failWithGit("cannot set " + std::string(kMergeDriverKey));
  editAttributes(attributes, true);
  editAttributes(attributes, true, kPackageAttributeLine);
  out << "git diff now shows *.kernwright files and the files of *.kernwrightpackage folders of "
      << where << " as difference trees, and git merge merges *.kernwright files by their "
      << "structure.\n  " << kCommandKey << " = " << command << "\n  " << kMergeDriverKey << " = "
      << mergeCommand << "\n  " << attributes.string() << ": " << kAttributeLine << "\n  "
      << attributes.string() << ": " << kPackageAttributeLine << "\n"
      << "git show and git log -p show them with --ext-diff. 'kwcommit git-setup"
      << (global ? " --global" : "") << " --undo' takes it out again.\n";
  return 0;
}

} // namespace

extern const KWCommand KWCommandGitSetup = {
    "git-setup",
    "",
    "makes git diff show .kernwright files as difference trees and git merge merge them by "
    "their structure (this repository, or all with --global); --undo takes it out",
    "Sets diff.kernwright.command and merge.kernwright.driver and adds \"*.kernwright "
    "diff=kernwright merge=kernwright\" and \"**/*.kernwrightpackage/** diff=kernwright\" to "
    ".git/info/attributes (with --global: the global configuration and core.attributesFile, by "
    "default ~/.config/git/attributes). git show and git log -p show fonts with --ext-diff. "
    "Should kwcommit be missing or fail, git diff shows its own text diff instead.",
    {{"--global", nullptr, "set it up for all of your repositories"},
     {"--undo", nullptr, "take exactly that out again"}},
    KWCompletion::none,
    runGitSetup};

} // namespace kw

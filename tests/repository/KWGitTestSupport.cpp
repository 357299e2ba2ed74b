/*
 * Helpers the repository tests share: temporary folders under one root for each run, running the
 * git command line with its output captured, file reading and writing, a text snapshot of
 * repository state, hooks and new repositories. A global googletest environment cuts git off from
 * the user's setup before the first test. It points HOME and libgit2's config search paths at an
 * empty folder and clears git-related variables. When the run ends, it deletes the root. The root
 * and the empty home are each created on first use and reused afterwards.
 */
#include "KWGitTestSupport.h"

#include "base/KWAdditions.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <git2.h>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

namespace kw::test {
namespace fs = std::filesystem;

namespace {

// Everything a test run creates lives below one folder, removed when the run ends.
const fs::path& testRoot() {
  // Created once, on the first call; if the folder cannot be made, the call throws.
  static const fs::path root = [] {
    auto folder = kw_createTemporaryDirectoryURLWithName("kw-tests-" + kwGloballyUniqueString());
    if (!folder)
      throw std::runtime_error("cannot create a temporary folder");
    return *folder;
  }();
  return root;
}

class IsolatedGitEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    // An empty HOME keeps any user's global git config away from the command line, and
    // GIT_CONFIG_NOSYSTEM skips the system-wide file.
    setenv("HOME", emptyHome().c_str(), 1);
    setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
    // Any of these could point git at another repository, index or identity; each repository
    // instead gets a local identity from makeGitRepository.
    for (const char* name :
         {"XDG_CONFIG_HOME", "GIT_DIR", "GIT_WORK_TREE", "GIT_INDEX_FILE", "GIT_AUTHOR_NAME",
          "GIT_AUTHOR_EMAIL", "GIT_COMMITTER_NAME", "GIT_COMMITTER_EMAIL", "EMAIL"})
      unsetenv(name);
    git_libgit2_init();
    // libgit2 finds config files through its own search paths, so each level is pointed at the
    // same empty folder.
    for (int level : {GIT_CONFIG_LEVEL_SYSTEM, GIT_CONFIG_LEVEL_XDG, GIT_CONFIG_LEVEL_GLOBAL,
                      GIT_CONFIG_LEVEL_PROGRAMDATA})
      git_libgit2_opts(GIT_OPT_SET_SEARCH_PATH, level, emptyHome().c_str());
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(testRoot(), ignored);
  }
};

// Registering during static initialisation makes SetUp run before the first test.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new IsolatedGitEnvironment);

} // namespace

const fs::path& emptyHome() {
  static const fs::path home = makeTemporaryFolder();
  return home;
}

fs::path makeTemporaryFolder() {
  fs::path folder = testRoot() / kwGloballyUniqueString();
  fs::create_directories(folder);
  return folder;
}

GitResult runGit(const fs::path& folder, const std::vector<std::string>& args) {
  // -C makes git act as if started inside the folder.
  std::vector<std::string> words{"git", "-C", folder.string()};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // execvp needs non-const char pointers, and argv stays valid only while words is alive.
  for (auto& word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);

  int pipeFds[2];
  // If no pipe can be made, a default GitResult is returned.
  if (pipe(pipeFds) != 0)
    return {};
  pid_t child = fork();
  if (child == 0) {
    // The child's stdout goes into the pipe and its stderr is discarded; _exit(127) is reached
    // only if execvp fails.
    dup2(pipeFds[1], STDOUT_FILENO);
    int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, STDERR_FILENO);
    close(pipeFds[0]);
    close(pipeFds[1]);
    execvp("git", argv.data());
    _exit(127);
  }
  // The parent must close its write end, or read would never see end of file.
  close(pipeFds[1]);
  GitResult result;
  char buffer[4096];
  // Reads until end of file, retrying reads cut short by EINTR and stopping on any other error.
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      break;
    result.output.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // A child that did not exit normally, such as one killed by a signal, reports -1.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string git(const fs::path& folder, const std::vector<std::string>& args) {
  GitResult result = runGit(folder, args);
  std::string command = "git";
  for (const auto& arg : args)
    command += " " + arg;
  // A nonzero exit becomes a failed expectation naming the command and folder, but the output is
  // still returned.
  EXPECT_EQ(result.status, 0) << command << " in " << folder;
  return result.output;
}

void writeFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  // Binary mode writes the bytes without newline translation, and trunc replaces any earlier
  // content.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string repositoryState(const fs::path& folder) {
  std::string state;
  // Each command and its output are appended in turn, so two snapshots match only when HEAD, refs,
  // reflog, index, unstaged diff and status all match.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"rev-parse", "--verify", "-q", "HEAD"},
                                             {"symbolic-ref", "-q", "HEAD"},
                                             {"for-each-ref", "--format=%(refname) %(objectname)"},
                                             {"reflog", "--format=%H %gs"},
                                             {"ls-files", "--stage"},
                                             {"diff", "--binary"},
                                             {"status", "--porcelain", "--untracked-files=all"}}) {
    state += "$ git";
    for (const auto& arg : args)
      state += " " + arg;
    state += "\n" + runGit(folder, args).output;
  }
  return state;
}

void writeHook(const fs::path& folder, const std::string& name, const std::string& script) {
  fs::path hook = folder / ".git/hooks" / name;
  writeFile(hook, "#!/bin/sh\n" + script);
  // git runs a hook only when it is executable, so the owner gets all permissions.
  fs::permissions(hook, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

fs::path makeGitRepository() {
  fs::path folder = makeTemporaryFolder();
  // -b main fixes the first branch name whatever git's default, and the local identity lets
  // commits succeed with the author variables cleared.
  git(folder, {"init", "-q", "-b", "main"});
  git(folder, {"config", "user.name", "Kern Tester"});
  git(folder, {"config", "user.email", "tester@example.com"});
  return folder;
}

} // namespace kw::test

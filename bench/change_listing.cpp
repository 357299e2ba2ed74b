// The change listing of a working copy with 10,000 tracked files and 100 changed ones, next to
// `git status --porcelain` on the same tree in the same run. Target: at most 1.5 times git's time.

#include "base/KWAdditions.h"
#include "repository/KWRepository.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
namespace fs = std::filesystem;

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 100;
constexpr int kChangedFiles = 100;

int runGit(const fs::path& folder, std::vector<std::string> args) {
  args.insert(args.begin(), {"git", "-C", folder.string()});
  std::vector<char*> argv;
  for (auto& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t child = fork();
  if (child == 0) {
    int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, STDOUT_FILENO);
    dup2(devNull, STDERR_FILENO);
    execvp("git", argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Built once per run and removed at exit.
struct WorkingCopy {
  fs::path folder;

  WorkingCopy() {
    auto created = kw::kw_createTemporaryDirectoryURLWithName(std::nullopt);
    if (!created)
      throw std::runtime_error("no temporary folder");
    folder = *created;
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (int d = 0; d < kFolders; ++d) {
      fs::path sub = folder / ("glyphs" + std::to_string(d));
      fs::create_directory(sub);
      for (int f = 0; f < kFilesPerFolder; ++f) {
        fs::path file = sub / ("glyph" + std::to_string(f) + ".txt");
        writeFile(file, "glyph " + std::to_string(d * kFilesPerFolder + f) + "\nwidth 600\n");
        // Older than the index, so neither side has to re-hash racily clean entries.
        fs::last_write_time(file, past);
      }
    }
    if (runGit(folder, {"init", "-q"}) || runGit(folder, {"config", "user.name", "Bench"}) ||
        runGit(folder, {"config", "user.email", "bench@example.com"}) ||
        runGit(folder, {"add", "-A"}) || runGit(folder, {"commit", "-q", "-m", "base"}))
      throw std::runtime_error("git set-up failed");
    for (int c = 0; c < kChangedFiles; ++c)
      writeFile(folder / ("glyphs" + std::to_string(c) + "/glyph7.txt"),
                "changed " + std::to_string(c) + "\nwidth 610\n");
  }
  ~WorkingCopy() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
};

WorkingCopy& workingCopy() {
  static WorkingCopy copy;
  return copy;
}

void BM_ChangeListing(benchmark::State& state) {
  auto repository = kw::KWRepository::initRepoWithURL(workingCopy().folder);
  if (!repository) {
    state.SkipWithError("cannot open the repository");
    return;
  }
  for (auto _ : state) {
    auto deltas = repository->changeListing();
    if (!deltas || deltas->size() != kChangedFiles) {
      state.SkipWithError("unexpected listing");
      return;
    }
    benchmark::DoNotOptimize(deltas);
  }
}
BENCHMARK(BM_ChangeListing)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GitStatusPorcelain(benchmark::State& state) {
  const fs::path folder = workingCopy().folder;
  for (auto _ : state) {
    if (runGit(folder, {"status", "--porcelain"}) != 0) {
      state.SkipWithError("git status failed");
      return;
    }
  }
}
// git does its work in a child process, so only wall time compares.
BENCHMARK(BM_GitStatusPorcelain)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

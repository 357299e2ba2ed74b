// kwcommit merge-driver: what git runs to merge a *.kernwright file once `kwcommit git-setup`
// named it the merge driver: BASE OURS THEIRS PATH (%O %A %B %P). OURS is rewritten with the
// structural merge; the exit status is 0 when it is clean, 1 when conflicts remain (recorded for
// `kwcommit conflicts` and `resolve`). A version that cannot be read leaves OURS as it was and
// exits 1 with a message, so git reports the file conflicted as it would without us.

#include "cli/KWArguments.h"
#include "cli/KWCommand.h"
#include "merge/KWMergeConflictRecord.h"
#include "merge/KWMergeFonts.h"
#include "model/KWFont.h"
#include "model/format/KWAtomicFile.h"
#include "model/format/KWFontFormat.h"
#include "repository/KWRepository.h"

#include <git2.h>
#include <iostream>

namespace kw {

namespace {

struct KWMergeVersion {
  std::string bytes;
  std::shared_ptr<KWFont> font;
};

KWMergeVersion readVersion(const std::string& file, const std::string& name) {
  KWMergeVersion version;
  KWError error;
  if (!KWReadWholeFile(file, version.bytes, &error))
    throw KWCommandFailure("cannot read " + name + " (" + error.localizedDescription + ")");
  version.font = KWFontFromJSON(version.bytes, name, &error);
  if (!version.font)
    throw KWCommandFailure(error.localizedDescription);
  return version;
}

int runMergeDriver(const KWArguments& arguments, std::ostream& out) {
  const std::vector<std::string>& rest = arguments.positional();
  if (rest.size() != 4)
    throw KWCommandFailure("git runs this as its merge driver with 4 arguments: %O %A %B %P "
                           "(see 'kwcommit git-setup')",
                           true);
  const std::string& path = rest[3];
  KWMergeVersion base, ours, theirs;
  try {
    base = readVersion(rest[0], "the common version of " + path);
    ours = readVersion(rest[1], "our version of " + path);
    theirs = readVersion(rest[2], "their version of " + path);
  } catch (const KWCommandFailure& failure) {
    std::cerr << "kwcommit: cannot merge " << path << " by its structure: " << failure.what()
              << "; it is left as our version, marked conflicted.\n";
    return 1;
  }
  KWError error;
  std::optional<KWMergeResult> merged = KWMergeFonts(*base.font, *ours.font, *theirs.font, &error);
  if (!merged) {
    std::cerr << "kwcommit: cannot merge " << path
              << " by its structure: " << error.localizedDescription
              << " It is left as our version, marked conflicted.\n";
    return 1;
  }
  if (merged->text != ours.bytes && !KWWriteFileAtomically(rest[1], merged->text, &error)) {
    std::cerr << "kwcommit: cannot write the merged " << path << ": " << error.localizedDescription
              << "\n";
    return 1;
  }

  // Kept where `kwcommit conflicts` finds it from the index's three versions of the path.
  KWMergeConflictRecord record{path, KWBlobIdForBytes(base.bytes), KWBlobIdForBytes(ours.bytes),
                               KWBlobIdForBytes(theirs.bytes), merged->conflicts};
  if (std::unique_ptr<KWRepository> repository =
          KWRepository::discoverRepositoryFromURL(std::filesystem::path("."))) {
    if (!KWStoreMergeConflictRecord(git_repository_path(repository->gitRepository()), record,
                                    &error))
      std::cerr << "kwcommit: cannot record the conflicts of " << path << ": "
                << error.localizedDescription << "\n";
  }
  if (merged->conflicts.empty())
    return 0;
  std::cerr << "kwcommit: " << merged->conflicts.size() << " conflict"
            << (merged->conflicts.size() == 1 ? "" : "s") << " in " << path
            << "; 'kwcommit conflicts " << path << "' lists them.\n";
  return 1;
}

} // namespace

extern const KWCommand KWCommandMergeDriver = {
    "merge-driver",
    "BASE OURS THEIRS PATH",
    "what git runs to merge a .kernwright file after 'kwcommit git-setup'",
    "Merges by the font's structure: what only one side changed is taken, the same change on "
    "both sides once, and a place both sides changed differently is a conflict. OURS is "
    "rewritten with the result; the status is 0 when nothing conflicts, else 1, and "
    "'kwcommit conflicts PATH' lists the conflicts. A version that cannot be read leaves OURS "
    "untouched and marks the file conflicted.",
    {},
    KWCompletion::none,
    runMergeDriver,
    /*takesArgumentsVerbatim=*/true};

} // namespace kw

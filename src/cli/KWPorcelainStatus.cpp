#include "cli/KWPorcelainStatus.h"

#include "cli/KWCommand.h"
#include "repository/KWRepository.h"

#include <cstdio>
#include <git2.h>
#include <ostream>
#include <string>

namespace kw {

namespace {

[[noreturn]] void failWithGit(const char* what) {
  const git_error* last = git_error_last();
  throw KWCommandFailure(std::string(what) +
                         (last && last->message ? ": " + std::string(last->message) : ""));
}

// As git's short status quotes (core.quotePath, on by default): a path with a blank or an unusual
// byte goes in double quotes, with C escapes and other bytes in octal.
std::string quoted(const std::string& path) {
  bool plain = true;
  for (unsigned char c : path)
    if (c <= 0x20 || c >= 0x7f || c == '"' || c == '\\')
      plain = false;
  if (plain)
    return path;
  std::string text = "\"";
  for (unsigned char c : path) {
    switch (c) {
    case '"':
      text += "\\\"";
      break;
    case '\\':
      text += "\\\\";
      break;
    case '\t':
      text += "\\t";
      break;
    case '\n':
      text += "\\n";
      break;
    default:
      if (c < 0x20 || c >= 0x7f) {
        char octal[5];
        std::snprintf(octal, sizeof octal, "\\%03o", c);
        text += octal;
      } else {
        text += static_cast<char>(c);
      }
    }
  }
  return text + "\"";
}

// Git's two letters for a conflict, from which sides hold the path.
std::string conflictCode(git_index* index, const char* path) {
  const git_index_entry *ancestor = nullptr, *ours = nullptr, *theirs = nullptr;
  if (!index || git_index_conflict_get(&ancestor, &ours, &theirs, index, path) < 0)
    return "UU";
  if (ancestor)
    return ours && theirs ? "UU" : ours ? "UD" : theirs ? "DU" : "DD";
  return ours && theirs ? "AA" : ours ? "AU" : "UA";
}

char indexLetter(unsigned flags) {
  if (flags & GIT_STATUS_INDEX_NEW)
    return 'A';
  if (flags & GIT_STATUS_INDEX_DELETED)
    return 'D';
  if (flags & GIT_STATUS_INDEX_RENAMED)
    return 'R';
  if (flags & GIT_STATUS_INDEX_TYPECHANGE)
    return 'T';
  if (flags & GIT_STATUS_INDEX_MODIFIED)
    return 'M';
  return ' ';
}

char workingCopyLetter(unsigned flags) {
  if (flags & GIT_STATUS_WT_DELETED)
    return 'D';
  if (flags & GIT_STATUS_WT_TYPECHANGE)
    return 'T';
  if (flags & (GIT_STATUS_WT_MODIFIED | GIT_STATUS_WT_RENAMED))
    return 'M';
  return ' ';
}

} // namespace

void KWWritePorcelainStatus(KWRepository& repository, std::ostream& out) {
  git_status_options options;
  git_status_options_init(&options, GIT_STATUS_OPTIONS_VERSION);
  options.show = GIT_STATUS_SHOW_INDEX_AND_WORKDIR;
  // Untracked folders as one line ("?? sub/"), as git shows them by default.
  options.flags = GIT_STATUS_OPT_INCLUDE_UNTRACKED | GIT_STATUS_OPT_RENAMES_HEAD_TO_INDEX |
                  GIT_STATUS_OPT_SORT_CASE_SENSITIVELY | GIT_STATUS_OPT_EXCLUDE_SUBMODULES;
  git_status_list* list = nullptr;
  if (git_status_list_new(&list, repository.gitRepository(), &options) < 0)
    failWithGit("cannot read the status of the repository");
  git_index* index = nullptr;
  git_repository_index(&index, repository.gitRepository());
  std::string untracked; // git lists untracked paths after the others
  for (size_t i = 0, n = git_status_list_entrycount(list); i < n; ++i) {
    const git_status_entry* entry = git_status_byindex(list, i);
    const unsigned flags = entry->status;
    const git_diff_delta* staged = entry->head_to_index;
    const git_diff_delta* unstaged = entry->index_to_workdir;
    const git_diff_delta* any = staged ? staged : unstaged;
    if (!any || (flags & GIT_STATUS_IGNORED))
      continue;
    const std::string path = any->new_file.path ? any->new_file.path : any->old_file.path;
    if (flags & GIT_STATUS_CONFLICTED) {
      out << conflictCode(index, path.c_str()) << " " << quoted(path) << "\n";
      continue;
    }
    if (flags & GIT_STATUS_WT_NEW) {
      // A path whose deletion is staged can be untracked in the working copy as well.
      untracked += "?? " + quoted(unstaged ? unstaged->new_file.path : path.c_str()) + "\n";
      if (!staged)
        continue;
    }
    out << indexLetter(flags) << workingCopyLetter(flags) << " ";
    if ((flags & GIT_STATUS_INDEX_RENAMED) && staged)
      out << quoted(staged->old_file.path) << " -> ";
    out << quoted(path) << "\n";
  }
  out << untracked;
  git_index_free(index);
  git_status_list_free(list);
}

} // namespace kw

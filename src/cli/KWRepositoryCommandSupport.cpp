#include "cli/KWRepositoryCommandSupport.h"

#include "cli/KWCommand.h"
#include "difference/KWCompareFonts.h"
#include "repository/KWRepositoryDifference.h"
#include "workflow/KWDifferenceRows.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <unistd.h>

namespace kw {
namespace fs = std::filesystem;

KWRepositoryCommandLine::KWRepositoryCommandLine(const std::vector<std::string>& arguments,
                                                 const std::set<std::string>& valueOptions,
                                                 const std::set<std::string>& flags) {
  bool optionsEnded = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (optionsEnded || a.size() < 2 || a[0] != '-') {
      positional_.push_back(a);
    } else if (a == "--") {
      optionsEnded = true;
    } else if (flags.count(a)) {
      flags_.insert(a);
    } else if (a == "-C" || valueOptions.count(a)) {
      if (i + 1 >= arguments.size())
        throw KWCommandFailure("option '" + a + "' needs a value", true);
      const std::string& v = arguments[++i];
      if (a == "-C")
        directory_ = v;
      else if (!values_.emplace(a, v).second)
        throw KWCommandFailure("option '" + a + "' given twice", true);
    } else {
      throw KWCommandFailure("unknown option '" + a + "'", true);
    }
  }
}

std::optional<std::string> KWRepositoryCommandLine::value(const std::string& option) const {
  auto it = values_.find(option);
  return it == values_.end() ? std::nullopt : std::optional<std::string>(it->second);
}

std::string KWOneLineMessage(const KWError& error) {
  std::string m = error.message();
  std::replace(m.begin(), m.end(), '\n', ' ');
  std::replace(m.begin(), m.end(), '\r', ' ');
  return m;
}

std::vector<size_t> KWRowNumbersForSelectors(const KWDifferenceRows& rows,
                                             const std::vector<std::string>& selectors,
                                             const std::string& path) {
  std::vector<size_t> numbers;
  for (const std::string& selector : selectors) {
    std::vector<const KWDifferenceRow*> matches = rows.rowsForSelector(selector);
    if (matches.empty())
      throw KWCommandFailure("no row '" + selector + "' in the differences of '" + path +
                             "' (see 'kwcommit diff " + path + "')");
    if (matches.size() > 1) {
      std::string list;
      for (const KWDifferenceRow* row : matches)
        list += (list.empty() ? "" : ", ") + std::to_string(row->number);
      throw KWCommandFailure("'" + selector + "' names rows " + list + "; use a row number");
    }
    numbers.push_back(matches[0]->number);
  }
  return numbers;
}

void KWCommandAlerts::presentError(const KWError& error) {
  if (!firstError_)
    firstError_ = error;
}

bool KWCommandAlerts::confirmDestructiveCommand(const KWConfirmation& confirmation) {
  if (assumeYes_)
    return true;
  // Only a person at a terminal can confirm; anything else declines.
  if (!isatty(STDIN_FILENO))
    return false;
  std::cerr << confirmation.messageText << "\n"
            << confirmation.informativeText << "\n"
            << "Type '" << confirmation.confirmButton << "' to proceed, anything else to "
            << confirmation.cancelButton << ": " << std::flush;
  std::string answer;
  if (!std::getline(std::cin, answer))
    return false;
  std::string lower = answer, expected = confirmation.confirmButton;
  for (std::string* s : {&lower, &expected})
    std::transform(s->begin(), s->end(), s->begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower == expected || lower == "y" || lower == "yes";
}

void KWCommandAlerts::throwIfFailed() const {
  if (firstError_)
    throw KWCommandFailure(KWOneLineMessage(*firstError_));
}

namespace {

std::shared_ptr<KWRepositoryDifference> makeRepositoryDifference() {
  return std::make_shared<KWRepositoryDifference>(
      [](KWFont& left, KWFont& right, const KWRepositoryDifference::MasterList& leftMasters,
         const KWRepositoryDifference::MasterList& rightMasters) {
        return KWCompareFonts::compareFont(left, right, leftMasters, rightMasters, nullptr);
      });
}

} // namespace

KWRepositorySession::KWRepositorySession(const fs::path& directory, KWCommandAlerts& alerts)
    : alerts_(alerts), workflow_(makeRepositoryDifference()) {
  workflow_.setAlertPresenter(&alerts_);
  workflow_.repositoryOutline().setWatchesRepository(false);
  workflow_.main().setRepositoryURL(directory);
  alerts_.throwIfFailed();
  if (!workflow_.commit().repository())
    throw KWCommandFailure("'" + directory.string() + "' is not a Git working directory");
}

std::string KWRepositorySession::relativePath(const std::string& argument) const {
  const fs::path& root = workflow_.repositoryOutline().repositoryURL();
  fs::path given(argument);
  fs::path relative = given.is_absolute()
                          ? given.lexically_normal().lexically_relative(root.lexically_normal())
                          : given.lexically_normal();
  std::string text = relative.generic_string();
  if (text.empty() || text == "." || text.starts_with("../") || text == "..")
    throw KWCommandFailure("'" + argument + "' is not a file inside the repository");
  while (text.ends_with("/"))
    text.pop_back();
  return text;
}

std::optional<KWDifferenceList> KWRepositorySession::compareFont(const std::string& path) {
  auto& outline = workflow_.repositoryOutline();
  std::optional<KWIndexPath> indexPath = outline.indexPathForPath(path);
  if (!indexPath) {
    if (!fs::exists(outline.repositoryURL() / path))
      throw KWCommandFailure("'" + path + "' does not exist in the working copy");
    return std::nullopt;
  }
  KWRepositoryItemRef item = outline.itemAtIndexPath(*indexPath);
  if (!item->isLeaf())
    throw KWCommandFailure("'" + path + "' is a folder; name a font file");
  if (item->deltaType() == KWGitDeltaDeleted)
    throw KWCommandFailure("'" + path + "' is deleted in the working copy; nothing to compare");
  outline.setSelectionIndexPath(indexPath);
  alerts_.throwIfFailed();
  const std::optional<KWDifferenceList>& results = outline.currentComparisonResults();
  if (!results) {
    if (!workflow_.commit().repository()->dataForHEADVersionOfFile(path))
      throw KWCommandFailure("'" + path + "' has no version in HEAD to compare with");
    throw KWCommandFailure("the HEAD version of '" + path + "' cannot be read as a font");
  }
  return results;
}

} // namespace kw

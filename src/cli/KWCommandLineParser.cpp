/*
 * Turns the words after the program name into a KWCommandLine in three stages. First a scan picks
 * the command word, skipping the values of global options such as -C. Next, help and version
 * requests are answered without parsing further. Only then is a CLI11 app built from the command
 * table and run over the global words, the command name and the command's words. Every option is
 * bound to a string in one map keyed by its first name, and afterwards split into valued options
 * and bare flags for KWArguments. Mistakes come out as KWCommandFailure usage errors, in
 * kwcommit's wording, with the nearest names for a mistyped command.
 */
#include "cli/KWCommandLineParser.h"

#include "cli/KWCommand.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <deque>
#include <map>

namespace kw {

namespace {

bool isHelpWord(const std::string& word) {
  return word == "-h" || word == "--help";
}

// A declaration with no value text is a plain flag; one whose value text starts with '[' (as
// "[=WHEN]") has an optional value and is declared as a flag too.
bool takesValue(const KWOptionDeclaration& option) {
  return option.value && option.value[0] != '[';
}

// The name a command asks for: the first of the declaration's names.
std::string keyOf(const KWOptionDeclaration& option) {
  // Without a comma, find gives npos and the whole string is the key, so "-o,--output" keys as
  // "-o" and "--pair" as "--pair".
  const std::string names = option.names;
  return names.substr(0, names.find(','));
}

// Global options that take the next word as their value ("-C DIR").
bool globalTakesNextWord(const std::string& word) {
  // Only an exact, separate word matches: "-C" skips the next word, while "-Cdir" or "--opt=value"
  // carry their value and skip nothing.
  for (const KWOptionDeclaration& option : KWGlobalOptions())
    if (takesValue(option) && word == keyOf(option))
      return true;
  return false;
}

size_t editDistance(const std::string& a, const std::string& b) {
  // Damerau-Levenshtein (optimal string alignment), as git weighs typos: a swap costs one.
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i)
    d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j)
    d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i)
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // The transposition step: "cmomit" against "commit" costs 1 here rather than 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

[[noreturn]] void unknownCommand(const std::string& word) {
  std::string message = "'" + word + "' is not a kwcommit command. See 'kwcommit --help'.";
  const std::vector<std::string> similar = KWSimilarCommands(word);
  if (!similar.empty()) {
    message += similar.size() == 1 ? "\n\nThe most similar command is"
                                   : "\n\nThe most similar commands are";
    for (const std::string& name : similar)
      message += "\n\t" + name;
  }
  // The second argument marks the failure as a usage error, as every throw in this file does.
  throw KWCommandFailure(message, true);
}

// CLI11's messages in the words kwcommit has always used.
[[noreturn]] void rethrowInOurWords(const CLI::ParseError& error) {
  std::string what = error.what();
  if (dynamic_cast<const CLI::ExtrasError*>(&error)) {
    // Keeps the first word after ": " up to the next space; a leading '-' decides whether it reads
    // as an unknown option or a stray argument.
    std::string word = what.substr(what.find(": ") + 2);
    word = word.substr(0, word.find(' '));
    throw KWCommandFailure(
        (word.starts_with("-") ? "unknown option '" : "unexpected argument '") + word + "'", true);
  }
  // The text before the first ':' is taken as the option's name; the count mismatches are told
  // apart only by words in CLI11's message, and anything else passes through in CLI11's words.
  const std::string option = what.substr(0, what.find(':'));
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) {
    if (what.find("missing") != std::string::npos)
      throw KWCommandFailure("option '" + option + "' needs a value", true);
    if (what.find("At Most") != std::string::npos || what.find("received") != std::string::npos)
      throw KWCommandFailure("option '" + option + "' given twice", true);
  }
  throw KWCommandFailure(what, true);
}

// Declares `options` on `app`, keeping each one's value in `values` under its key.
void declare(CLI::App& app, const std::vector<KWOptionDeclaration>& options,
             std::map<std::string, std::string>& values,
             std::vector<std::pair<std::string, CLI::Option*>>& declared) {
  for (const KWOptionDeclaration& option : options) {
    const std::string key = keyOf(option);
    if (isHelpWord(key) || key == "--version")
      continue; // answered before parsing
    // std::map keeps references to its elements valid while more keys are inserted, so each option
    // can bind to its slot inside the loop; options with the same key share one slot.
    std::string& value = values[key];
    CLI::Option* added = nullptr;
    if (takesValue(option))
      added = app.add_option(option.names, value);
    else if (option.value) // "[=WHEN]": a flag that may carry a value, "always" without
      added = app.add_flag(std::string(option.names) + "{always}", value);
    else
      added = app.add_flag(option.names);
    declared.emplace_back(key, added);
  }
}

} // namespace

std::vector<std::string> KWSimilarCommands(const std::string& mistyped) {
  std::vector<std::pair<size_t, std::string>> scored;
  for (const KWCommand& command : KWCommands()) {
    const std::string name = command.name;
    size_t distance = editDistance(mistyped, name);
    // A prefix of at least two letters counts as an exact hit, so "pre" picks "preview" over any
    // name a couple of edits away; a single letter is scored by edit distance alone.
    if (name.starts_with(mistyped) && mistyped.size() >= 2)
      distance = 0;
    scored.emplace_back(distance, name);
  }
  // Pairs sort by distance, then by name, so tied commands come out alphabetically.
  std::sort(scored.begin(), scored.end());
  std::vector<std::string> similar;
  // Only the best score is kept, and only within the limit: for "comit" the limit is max(2, 5/3) =
  // 2, so every command at distance 1 is listed, and a word 3 edits from every name gets no
  // suggestion.
  const size_t limit = std::max<size_t>(2, mistyped.size() / 3);
  for (const auto& [distance, name] : scored)
    if (distance <= limit && distance == scored.front().first)
      similar.push_back(name);
  return similar;
}

KWCommandLine KWParseCommandLine(const std::vector<std::string>& words) {
  KWCommandLine line;
  // The command is the first word that is neither an option nor an option's value.
  size_t commandIndex = words.size();
  // A "--" before any command word ends the scan with no command; a lone "-" is taken as a command
  // word.
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i] == "--")
      break;
    if (!words[i].starts_with("-") || words[i] == "-") {
      commandIndex = i;
      break;
    }
    // Skips a separated global value, so "-C work status" finds "status", not "work".
    if (globalTakesNextWord(words[i]))
      ++i;
  }
  std::vector<std::string> global(words.begin(),
                                  words.begin() + std::min(commandIndex, words.size()));
  std::vector<std::string> rest;
  if (commandIndex < words.size()) {
    const std::string& name = words[commandIndex];
    // `help` alone asks for the overview; `help CMD` asks for that command's help, and any words
    // after CMD are ignored.
    if (name == "help") {
      line.request = KWCommandLine::Request::help;
      if (commandIndex + 1 < words.size()) {
        line.command = KWCommandNamed(words[commandIndex + 1]);
        if (!line.command)
          unknownCommand(words[commandIndex + 1]);
      }
      return line;
    }
    line.command = KWCommandNamed(name);
    if (!line.command)
      unknownCommand(name);
    rest.assign(words.begin() + commandIndex + 1, words.end());
  }
  // A verbatim command gets every word as an argument, except that a single -h or --help still
  // asks for its help.
  const bool verbatim = line.command && line.command->takesArgumentsVerbatim &&
                        !(rest.size() == 1 && isHelpWord(rest[0]));
  // Only the words before "--" are options; a verbatim command's are all arguments.
  std::vector<std::string> afterDashes;
  if (verbatim) {
    afterDashes = rest;
    rest.clear();
  } else if (auto dashes = std::find(rest.begin(), rest.end(), "--"); dashes != rest.end()) {
    afterDashes.assign(dashes + 1, rest.end());
    rest.erase(dashes, rest.end());
  }
  // A help word in either part asks for help, --version only among the global words; the last one
  // found wins, so "--version --help" asks for help. These requests return before CLI11 parses, so
  // other mistakes on such a line go unreported.
  for (const std::vector<std::string>* part : {&global, &rest})
    for (const std::string& word : *part) {
      if (isHelpWord(word))
        line.request = KWCommandLine::Request::help;
      else if (word == "--version" && part == &global)
        line.request = KWCommandLine::Request::version;
    }
  if (line.request != KWCommandLine::Request::run)
    return line;

  CLI::App app("kwcommit");
  // Drops CLI11's own help flag, since help was decided above.
  app.set_help_flag();
  std::map<std::string, std::string> values;
  std::vector<std::pair<std::string, CLI::Option*>> declared;
  std::vector<std::string> directories;
  declare(app, KWGlobalOptions(), values, declared);
  // -C may be given several times; each is relative to the one before, as in git.
  for (auto& [key, option] : declared)
    if (key == "-C") {
      app.remove_option(option);
      option = app.add_option("-C", directories)->allow_extra_args(false);
    }
  std::vector<std::string> positional;
  std::vector<std::string> toParse = global;
  if (line.command) {
    CLI::App* sub = app.add_subcommand(line.command->name);
    sub->set_help_flag();
    // Lets global options written after the command be matched by the parent app.
    sub->fallthrough();
    declare(*sub, line.command->options, values, declared);
    sub->add_option("arguments", positional);
    toParse.push_back(line.command->name);
    toParse.insert(toParse.end(), rest.begin(), rest.end());
  }
  // CLI11's parse of a vector consumes it from the back, so it expects the words reversed.
  std::reverse(toParse.begin(), toParse.end());
  try {
    app.parse(toParse);
  } catch (const CLI::ParseError& error) {
    rethrowInOurWords(error);
  }
  // Words after "--", or all of a verbatim command's words, follow the parsed positionals.
  positional.insert(positional.end(), afterDashes.begin(), afterDashes.end());

  std::map<std::string, std::string> given;
  std::set<std::string> flags;
  for (const auto& [key, option] : declared) {
    if (!option->count())
      continue;
    // The words given to -C are collected in directories, not in values.
    if (key == "-C")
      continue;
    // Plain flags bind no string, so their value stays empty and they expect no value; these
    // become flags. An optional-value flag given bare reads "always" and goes to given.
    if (values[key].empty() && option->get_expected_min() == 0)
      flags.insert(key);
    else
      given[key] = values[key];
  }
  line.directories = directories;
  line.verbose = flags.count("-v") != 0;
  line.arguments = KWArguments(std::move(positional), std::move(given), std::move(flags));
  return line;
}

} // namespace kw

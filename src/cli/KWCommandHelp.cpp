/*
 * Renders the command table (KWCommands) and the global options into three forms: plain-text help,
 * a roff manual page and a bash completion script. Shared helpers turn an option declaration's
 * comma-separated names and optional value into a synopsis, split details text into paragraphs at
 * blank lines, and wrap words to the terminal width. Every writer loops over the same tables, so a
 * command or option added to them appears in the overview, the manual and the completion script
 * without further edits. KWWriteGeneratedFile chooses between the manual and the completion script
 * by name.
 */
#include "cli/KWCommandHelp.h"

#include "cli/KWCommand.h"

#include <algorithm>
#include <ostream>
#include <set>
#include <sstream>

namespace kw {

namespace {

// "[options]" is added only when the command declares options. The arguments are added only when
// they are non-null and non-empty, for example "kwcommit undo-discard [options] [N]".
std::string usageLine(const KWCommand& command) {
  std::string line = std::string("kwcommit ") + command.name;
  if (!command.options.empty())
    line += " [options]";
  if (command.arguments && *command.arguments)
    line += std::string(" ") + command.arguments;
  return line;
}

// "-m, --message MESSAGE", "--color[=WHEN]".
std::string optionSynopsis(const KWOptionDeclaration& option) {
  std::string names = option.names;
  std::string text;
  size_t start = 0;
  // The condition uses <= so that the name after the last comma, or a sole name, is included. For
  // example, "-o,--output" becomes "-o, --output".
  while (start <= names.size()) {
    size_t end = names.find(',', start);
    if (end == std::string::npos)
      end = names.size();
    text += (text.empty() ? "" : ", ") + names.substr(start, end - start);
    start = end + 1;
  }
  // A value starting with '[' is optional and is attached without a space ("--color[=WHEN]"). Any
  // other value follows after a space ("-o, --output FILE").
  if (option.value)
    text += option.value[0] == '[' ? std::string(option.value) : " " + std::string(option.value);
  return text;
}

void writeOptions(const std::vector<KWOptionDeclaration>& options, std::ostream& out) {
  // The longest synopsis sets the column where every help text starts, two spaces past it. For
  // example, with synopses of 12 and 5 characters, the shorter one is padded with 9 spaces.
  size_t width = 0;
  for (const KWOptionDeclaration& option : options)
    width = std::max(width, optionSynopsis(option).size());
  for (const KWOptionDeclaration& option : options) {
    const std::string synopsis = optionSynopsis(option);
    out << "  " << synopsis << std::string(width - synopsis.size() + 2, ' ') << option.help << "\n";
  }
}

// Paragraphs are separated by "\n\n". A null or empty text gives no paragraphs, and start then
// jumps past each separator.
std::vector<std::string> paragraphs(const char* text) {
  std::vector<std::string> result;
  std::string all = text ? text : "";
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find("\n\n", start);
    if (end == std::string::npos)
      end = all.size();
    result.push_back(all.substr(start, end - start));
    start = end + 2;
  }
  return result;
}

// Lines of at most 78 columns after `indent`.
void writeWrapped(const std::string& text, const std::string& indent, std::ostream& out) {
  std::istringstream words(text);
  std::string line, word;
  // The wrapping is greedy. Splitting on whitespace drops the text's own line breaks. A word moves
  // to a new line when indent, line, a space and the word would exceed 78 columns. A single longer
  // word still gets a line of its own, because an empty line never breaks.
  while (words >> word) {
    if (!line.empty() && indent.size() + line.size() + 1 + word.size() > 78) {
      out << indent << line << "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty())
    out << indent << line << "\n";
}

// roff: a backslash and a leading dot or apostrophe must not be read as requests; "-" is a
// hyphen unless escaped.
std::string roff(const std::string& text) {
  // A backslash becomes \e and a hyphen becomes \-, so roff prints them literally instead of
  // reading an escape or a breakable hyphen.
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
  }
  // \& is a zero-width character, so a text starting with '.' or an apostrophe is no longer taken
  // as a request line.
  if (!out.empty() && (out[0] == '.' || out[0] == '\''))
    out = "\\&" + out;
  return out;
}

void manualOption(const KWOptionDeclaration& option, std::ostream& out) {
  out << ".TP\n.B " << roff(optionSynopsis(option)) << "\n" << roff(option.help) << "\n";
}

// All the option names are joined with spaces for compgen. Options with an optional value also
// offer their =auto, =always and =never forms.
std::string bashWords(const std::vector<KWOptionDeclaration>& options) {
  std::string words;
  for (const KWOptionDeclaration& option : options) {
    std::string names = option.names;
    std::replace(names.begin(), names.end(), ',', ' ');
    words += (words.empty() ? "" : " ") + names;
    if (option.value && option.value[0] == '[') // --color=always ...
      for (const char* when : {"=auto", "=always", "=never"})
        words += " " + std::string(option.names) + when;
  }
  return words;
}

// The return after the switch covers values outside the listed enumerators.
const char* bashCompletionFor(KWCompletion completion) {
  switch (completion) {
  case KWCompletion::none:
    return "return";
  case KWCompletion::file:
    return "_filedir";
  case KWCompletion::font:
    return "_filedir '@(kernwright|kernwrightpackage)'";
  case KWCompletion::folder:
    return "_filedir -d";
  case KWCompletion::revision:
    return "__kwcommit_revisions";
  case KWCompletion::rows:
    return "__kwcommit_rows";
  }
  return "return";
}

} // namespace

// Each command gets its name and arguments on one line and its description wrapped below at a
// six-space indent, followed by the global options.
void KWWriteOverview(std::ostream& out) {
  out << "usage: kwcommit [-C DIR] [--no-pager] [--color[=WHEN]] [-v] [--version] [--help]\n"
         "                COMMAND [ARGUMENTS]\n\ncommands:\n";
  for (const KWCommand& command : KWCommands()) {
    out << "  " << command.name << (command.arguments && *command.arguments ? " " : "")
        << command.arguments << "\n";
    writeWrapped(command.description, "      ", out);
  }
  out << "\nglobal options (before or after the command):\n";
  writeOptions(KWGlobalOptions(), out);
  out << "\n'kwcommit help COMMAND' or 'kwcommit COMMAND --help' shows one command.\n";
}

// Each details paragraph is preceded by an empty line so the paragraphs stay apart after wrapping.
// The command's own options are printed only when it has any.
void KWWriteCommandHelp(const KWCommand& command, std::ostream& out) {
  out << "usage: " << usageLine(command) << "\n\n";
  writeWrapped(command.description, "", out);
  for (const std::string& paragraph : paragraphs(command.details)) {
    out << "\n";
    writeWrapped(paragraph, "", out);
  }
  if (!command.options.empty()) {
    out << "\noptions:\n";
    writeOptions(command.options, out);
  }
  out << "\nglobal options:\n";
  writeOptions(KWGlobalOptions(), out);
}

void KWWriteManualPage(std::ostream& out) {
  out << ".TH KWCOMMIT 1 \"\" \"CommitKernwright\" \"User Commands\"\n"
         ".SH NAME\n"
         "kwcommit \\- compare, stage, commit and discard changes of .kernwright fonts in Git\n"
         ".SH SYNOPSIS\n"
         ".B kwcommit\n"
         ".RI [ global\\ options ]\n"
         ".I command\n"
         ".RI [ options ]\n"
         ".RI [ arguments ]\n"
         ".SH DESCRIPTION\n"
         ".B kwcommit\n"
         "compares two versions of a\n"
         ".I .kernwright\n"
         "font as a tree of differences: font settings, masters, instances, features, glyphs "
         "with their layers and outlines, and kerning. It reads as\n"
         ".BR git\\-diff (1)\n"
         "reads: the older version first, \"+\" only in the newer one, \"\\-\" only in the "
         "older one, \"~\" changed, values old \\(-> new. It stages or commits exactly the "
         "chosen changes of a font in the working copy (merged into the HEAD version; the "
         "working-copy file is not touched) or discards them from the working copy. Every "
         "discard can be undone.\n"
         ".PP\n"
         "As with\n"
         ".BR git (1),\n"
         "the repository is found from any folder inside the working copy, options may be "
         "written\n"
         ".B \\-\\-opt=value\n"
         "and short ones with their value attached\n"
         ".RB ( \\-mMSG ),\n"
         "and\n"
         ".B \\-\\-\n"
         "ends the options.\n"
         ".SH GLOBAL OPTIONS\n";
  // Each global option becomes a .TP tagged paragraph: its synopsis in bold, then its help.
  for (const KWOptionDeclaration& option : KWGlobalOptions())
    manualOption(option, out);
  out << ".SH COMMANDS\n";
  for (const KWCommand& command : KWCommands()) {
    // The subsection heading is the name and its arguments, with null arguments treated as empty.
    // The description and each details paragraph go through roff so hyphens and backslashes
    // survive.
    out << ".SS "
        << roff(std::string(command.name) + " " + (command.arguments ? command.arguments : ""))
        << "\n"
        << roff(command.description) << "\n";
    for (const std::string& paragraph : paragraphs(command.details))
      out << ".PP\n" << roff(paragraph) << "\n";
    if (!command.options.empty()) {
      out << ".PP\n";
      for (const KWOptionDeclaration& option : command.options)
        manualOption(option, out);
    }
  }
  out << ".SH OUTPUT\n"
         "Colours follow\n"
         ".BR \\-\\-color ,\n"
         "else Git's\n"
         ".B color.diff\n"
         "and\n"
         ".B color.ui\n"
         "settings; no colour when\n"
         ".B NO_COLOR\n"
         "is set. On a terminal long output goes through the pager Git uses\n"
         ".RB ( \"git var GIT_PAGER\" :\n"
         ".BR GIT_PAGER ,\n"
         ".BR core.pager ,\n"
         ".BR PAGER ,\n"
         "else\n"
         ".B less\n"
         "with\n"
         ".BR LESS=FRX );\n"
         ".B pager.kwcommit\n"
         "set to false turns it off, set to a command replaces it. Long work shows its progress "
         "on a terminal's standard error, never in pipes or with\n"
         ".BR \\-\\-json .\n"
         ".SH DISCARD HISTORY\n"
         "Before a discard overwrites a file, its bytes are stored in the repository's object "
         "database as a commit whose tree holds them under the file's path, recorded in the "
         "reflog of\n"
         ".IR refs/kernwright/discards .\n"
         ".SH EXIT STATUS\n"
         "0 on success, 1 on failure, 2 for a mistake in the command line; every failure "
         "prints a line starting with \"kwcommit:\" and changes nothing.\n"
         ".B compare\n"
         "and\n"
         ".B diff \\-\\-exit\\-code\n"
         "exit with 1 when there are differences, as\n"
         ".BR diff (1)\n"
         "does.\n"
         ".SH SEE ALSO\n"
         ".BR git (1),\n"
         ".BR git\\-diff (1),\n"
         ".BR commitkernwright (1)\n";
}

void KWWriteBashCompletion(std::ostream& out) {
  std::string commands;
  for (const KWCommand& command : KWCommands())
    commands += (commands.empty() ? "" : " ") + std::string(command.name);
  const std::string globals = bashWords(KWGlobalOptions());
  // Options whose next word is their value, not an argument.
  std::set<std::string> valueNames;
  // Every name of an option that takes a required value, across all commands, is collected. The
  // script's scanning loop then skips the value word instead of taking it as the command or an
  // argument. The set removes duplicates such as -o declared by several commands.
  for (const KWCommand& command : KWCommands())
    for (const KWOptionDeclaration& option : command.options)
      if (option.value && option.value[0] != '[') {
        std::string names = option.names;
        for (size_t start = 0; start <= names.size();) {
          // npos is clamped to the end, so the last name is taken whole.
          size_t end = std::min(names.find(',', start), names.size());
          valueNames.insert(names.substr(start, end - start));
          start = end + 1;
        }
      }
  // The names are joined into one case pattern, for example "--edit-kinds | --edit-percent | -o".
  std::string valuePattern;
  for (const std::string& name : valueNames)
    valuePattern += (valuePattern.empty() ? "" : " | ") + name;
  out << "# bash completion for kwcommit                                  -*- shell-script -*-\n"
         "# Generated from kwcommit's command table (kwcommit --generate=bash-completion).\n\n"
         "__kwcommit_revisions() {\n"
         "  COMPREPLY=($(compgen -W \"HEAD $(git for-each-ref --format='%(refname:short)' "
         "2>/dev/null)\" -- \"$cur\"))\n"
         "}\n\n"
         "# The rows 'kwcommit diff PATH' lists, by their paths.\n"
         "__kwcommit_rows() {\n"
         "  local IFS=$'\\n' row\n"
         "  local rows=($(kwcommit \"${directory[@]}\" diff --no-pager --json -- \"$1\" "
         "2>/dev/null |\n"
         "    sed -n 's/.*\"path\": \"\\([^\"]*\\)\".*/\\1/p'))\n"
         "  COMPREPLY=()\n"
         "  for row in \"${rows[@]}\"; do\n"
         "    [[ $row == \"$cur\"* ]] && COMPREPLY+=(\"$(printf '%q' \"$row\")\")\n"
         "  done\n"
         "}\n\n"
         "_kwcommit() {\n"
         "  local cur prev words cword\n"
         "  _init_completion || return\n\n"
         "  local command=\"\" i arguments=() directory=()\n"
         "  for ((i = 1; i < cword; i++)); do\n"
         "    case ${words[i]} in\n"
         "      -C) directory+=(-C \"${words[i + 1]}\"); ((i++)) ;;\n"
         "      "
      << valuePattern
      << ") ((i++)) ;;\n"
         "      -*) ;;\n"
         "      *) if [[ -z $command ]]; then command=${words[i]}; else "
         "arguments+=(\"${words[i]}\"); fi ;;\n"
         "    esac\n"
         "  done\n"
         "  [[ $prev == -C ]] && { _filedir -d; return; }\n"
         "  if [[ -z $command ]]; then\n"
         "    COMPREPLY=($(compgen -W \"help "
      << commands << " " << globals
      << "\" -- \"$cur\"))\n"
         "    return\n"
         "  fi\n"
         "  case $command in\n"
         "    help) COMPREPLY=($(compgen -W \""
      << commands << "\" -- \"$cur\")); return ;;\n";
  // Each command gets a case branch. After one of its value options the branch completes that
  // value. After "-" it offers the command's options and the global options. Otherwise it
  // completes the arguments.
  for (const KWCommand& command : KWCommands()) {
    out << "    " << command.name << ")\n"
        << "      case $prev in\n";
    for (const KWOptionDeclaration& option : command.options) {
      // Options without a value, or with an optional one, are left out of the $prev case, because
      // the next word is not theirs.
      if (!option.value || option.value[0] == '[')
        continue;
      std::string names = option.names;
      // The names joined by '|' form one case alternative, for example "-o|--output) _filedir;
      // return ;;".
      std::replace(names.begin(), names.end(), ',', '|');
      out << "        " << names << ") " << bashCompletionFor(option.completion) << "; return ;;\n";
    }
    out << "      esac\n"
        << "      if [[ $cur == -* ]]; then\n"
        << "        COMPREPLY=($(compgen -W \"" << bashWords(command.options) << " " << globals
        << "\" -- \"$cur\"))\n"
        << "        return\n"
        << "      fi\n";
    // For row completion, fonts are offered until a first argument is given. After that, the rows
    // of that font are completed through __kwcommit_rows.
    if (command.argumentCompletion == KWCompletion::rows)
      out << "      if ((${#arguments[@]} > 0)); then __kwcommit_rows \"${arguments[0]}\"; "
             "return; fi\n"
          << "      _filedir '@(kernwright|kernwrightpackage)'\n";
    else
      out << "      " << bashCompletionFor(command.argumentCompletion) << "\n";
    out << "      ;;\n";
  }
  out << "  esac\n"
         "} && complete -F _kwcommit kwcommit\n";
}

// For an unknown name nothing is written and false is returned, so the caller can report it.
bool KWWriteGeneratedFile(const std::string& which, std::ostream& out) {
  if (which == "manual")
    KWWriteManualPage(out);
  else if (which == "bash-completion")
    KWWriteBashCompletion(out);
  else
    return false;
  return true;
}

} // namespace kw

#pragma once
// How a person (or git) calls this very program: by name when PATH finds it, else by its full
// path, as for a program still in its build folder.

#include <string>

namespace kw {

// "kwcommit" when that name, looked up in PATH as the shell does, runs this program; else the
// program's full path.
std::string KWSelfProgram();

// `text` as one shell word: unchanged when nothing in it is special, else in single quotes.
std::string KWShellQuoted(const std::string& text);

} // namespace kw

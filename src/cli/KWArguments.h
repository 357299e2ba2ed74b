#pragma once
// A command's arguments as the parser (KWCommandLineParser) found them: positional ones, options
// with a value and flags, each under the first name its declaration gives. Checks of what the
// values mean throw KWCommandFailure marked as usage errors.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kw {

class KWArguments {
public:
  KWArguments() = default;
  KWArguments(std::vector<std::string> positional, std::map<std::string, std::string> values,
              std::set<std::string> flags)
      : positional_(std::move(positional)), values_(std::move(values)), flags_(std::move(flags)) {}

  const std::vector<std::string>& positional() const { return positional_; }
  // Exactly `count` positional arguments, else a usage error naming `what`.
  void expectPositional(size_t count, const char* what) const;

  // A flag or an option with a value was given.
  bool has(const std::string& option) const {
    return flags_.count(option) != 0 || values_.count(option) != 0;
  }
  std::optional<std::string> text(const std::string& option) const;
  // An integer in [low, high]; `fallback` when the option is not given.
  uint64_t integer(const std::string& option, uint64_t low, uint64_t high, uint64_t fallback) const;
  double number(const std::string& option, double low, double high, double fallback) const;

private:
  std::vector<std::string> positional_;
  std::map<std::string, std::string> values_;
  std::set<std::string> flags_;
};

} // namespace kw

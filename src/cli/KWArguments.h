#pragma once
// A command's arguments: positional ones and "--name value" / "-o value" options, each option
// given at most once. Mistakes throw KWCommandFailure marked as usage errors.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kw {

class KWArguments {
public:
  // `valueOptions` lists the options that take a value; any other option is refused.
  KWArguments(const std::vector<std::string>& arguments, const std::set<std::string>& valueOptions);

  const std::vector<std::string>& positional() const { return positional_; }
  // Exactly `count` positional arguments, else a usage error naming `what`.
  void expectPositional(size_t count, const char* what) const;

  bool has(const std::string& option) const { return values_.count(option) != 0; }
  std::optional<std::string> text(const std::string& option) const;
  // An integer in [low, high]; `fallback` when the option is not given.
  uint64_t integer(const std::string& option, uint64_t low, uint64_t high, uint64_t fallback) const;
  double number(const std::string& option, double low, double high, double fallback) const;

private:
  std::vector<std::string> positional_;
  std::map<std::string, std::string> values_;
};

} // namespace kw

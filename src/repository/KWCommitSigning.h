#pragma once
// Signing a commit as `git commit` does when commit.gpgsign is true: the configured program
// (gpg.program / gpg.<format>.program) signs the commit object and the signature goes into its
// "gpgsig" header.

#include "base/KWError.h"

#include <optional>
#include <string>

struct git_config;

namespace kw {

struct KWCommitSigner {
  std::string format;  // "openpgp", "x509" or "ssh"
  std::string program; // the signing program
  std::string key;     // user.signingkey, else the committer as "Name <email>"

  // The signer the configuration asks for; none when commits are not to be signed.
  static std::optional<KWCommitSigner> fromConfig(git_config* config, const std::string& committer);
  // The detached, armoured signature of `payload`; none with a clear error when the program
  // fails or the format cannot be signed here.
  std::optional<std::string> sign(const std::string& payload, KWError* error) const;
};

} // namespace kw

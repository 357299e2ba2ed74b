/*
 * Reads git's signing configuration into a KWCommitSigner and signs data the way git invokes gpg.
 * fromConfig only picks the format, program and key. sign refuses formats it cannot produce, runs
 * the program through KWChildProcess with the payload on stdin, and accepts the result only when
 * the program exits 0, reports SIG_CREATED on stderr and writes a signature to stdout.
 */
#include "repository/KWCommitSigning.h"

#include "repository/KWChildProcess.h"
#include "repository/KWRepository.h"
#include "repository/KWRepositorySupport.h"

#include <git2.h>

namespace kw {

std::optional<KWCommitSigner> KWCommitSigner::fromConfig(git_config* config,
                                                         const std::string& committer) {
  // An unset or false commit.gpgsign yields no signer.
  if (!detail::configBool(config, "commit.gpgsign").value_or(false))
    return std::nullopt;
  KWCommitSigner signer;
  signer.format = detail::configString(config, "gpg.format");
  if (signer.format.empty())
    signer.format = "openpgp";
  // The program is looked up as gpg.<format>.program, then gpg.program for openpgp only, then a
  // default per format. For example, ssh with neither key set gives "ssh-keygen".
  signer.program = detail::configString(config, ("gpg." + signer.format + ".program").c_str());
  if (signer.program.empty() && signer.format == "openpgp")
    signer.program = detail::configString(config, "gpg.program");
  if (signer.program.empty())
    signer.program = signer.format == "x509"  ? "gpgsm"
                     : signer.format == "ssh" ? "ssh-keygen"
                                              : "gpg";
  signer.key = detail::configString(config, "user.signingkey");
  // Without user.signingkey, the committer identity names the key.
  if (signer.key.empty())
    signer.key = committer;
  return signer;
}

std::optional<std::string> KWCommitSigner::sign(const std::string& payload, KWError* error) const {
  const std::string refusal = "The commit was not created: commit.gpgsign asks for a signature";
  // fromConfig accepts ssh, but this refuses it, so a repository configured for ssh signing gets
  // an error instead of an unsigned commit.
  if (format != "openpgp" && format != "x509") {
    kwSetError(error, KWRepositoryErrorDomain, KWRepositoryErrorSigningFailed,
               refusal + " in the " + format + " format, which this program cannot make.",
               "Commit with git, or switch signing off for this repository (git config "
               "commit.gpgsign false).");
    return std::nullopt;
  }
  // The same invocation as git's: a detached, armoured signature by the given key, with the
  // program's status lines on standard error.
  KWChildProcess process{{program, "--status-fd=2", "-bsau", key}, {}, std::nullopt, payload};
  KWChildProcessResult result = process.run();
  // The status line may be the first line or any later one. Matching "\n" before the marker keeps
  // a mid-line occurrence from counting.
  const bool created = result.errors.starts_with("[GNUPG:] SIG_CREATED ") ||
                       result.errors.find("\n[GNUPG:] SIG_CREATED ") != std::string::npos;
  // An exit status of 0 alone is not taken as success.
  if (!result.started || result.status != 0 || !created || result.output.empty()) {
    std::string reason = !result.started ? "The program '" + program + "' could not be run."
                                         : "'" + program + "' failed to sign the data";
    if (result.started && !result.errors.empty())
      reason += ":\n" + result.errors;
    kwSetError(error, KWRepositoryErrorDomain, KWRepositoryErrorSigningFailed,
               refusal + " that could not be made.", reason);
    return std::nullopt;
  }
  return result.output;
}

} // namespace kw

/*
 * Makes key pairs and signatures by running the minisign tool, passing data through files in the
 * key's folder. The constructor must have written both key files before signing or reading the
 * public key can work.
 */
#include "minisign_key.hpp"

#include "crypto/base64.hpp"
#include "process.hpp"
#include "temp_dir.hpp"

#include <atomic>
#include <stdexcept>
#include <vector>

namespace tintorel::testing {
namespace {

void run_minisign(std::vector<std::string> arguments) {
  // The full path is needed because run_process() uses execv, which does not search PATH.
  arguments.insert(arguments.begin(), "/usr/bin/minisign");
  const auto result = run_process(arguments);
  if (result.exit_code != 0) throw std::runtime_error("minisign failed: " + result.err + result.out);
}

}  // namespace

MinisignKey::MinisignKey(const std::filesystem::path& folder, const std::string& name)
    : folder_(folder), public_file_(folder / (name + ".pub")), secret_file_(folder / (name + ".key")) {
  run_minisign({"-G", "-W", "-p", public_file_.string(), "-s", secret_file_.string()});
}

std::string MinisignKey::configured() const { return crypto::base64_encode(read_file(public_file_)); }

std::string MinisignKey::sign(std::string_view bytes, const std::string& trusted_comment, Form form) const {
  static std::atomic<unsigned> counter = 0;
  // The counter is shared by all keys, so two keys in one folder do not overwrite each other's
  // files.
  const auto file = folder_ / ("signed-" + std::to_string(++counter));
  const auto signature = file.string() + ".minisig";
  write_file(file, bytes);
  std::vector<std::string> arguments{"-S",      "-s", secret_file_.string(), "-m", file.string(), "-x",
                                     signature, "-t", trusted_comment};
  if (form == Form::legacy) arguments.emplace_back("-l");
  run_minisign(arguments);
  // Only the message is removed; the signature file stays in the folder.
  std::filesystem::remove(file);
  return read_file(signature);
}

}  // namespace tintorel::testing

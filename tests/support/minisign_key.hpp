#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tintorel::testing {

// A minisign key pair made by Debian's minisign tool for one test, without a password,
// and signatures it makes. Throws when the tool fails.
class MinisignKey {
 public:
  // The key files go into `folder`, under names starting with `name`.
  MinisignKey(const std::filesystem::path& folder, const std::string& name = "release");

  // The public key as the program is configured with it: the .pub file's text in Base64.
  std::string configured() const;
  const std::filesystem::path& public_file() const { return public_file_; }
  // For signing with the minisign tool itself, as scripts/release.sh does.
  const std::filesystem::path& secret_file() const { return secret_file_; }

  enum class Form { prehashed, legacy };
  // The whole .minisig text for `bytes`, signed with `trusted_comment`.
  std::string sign(std::string_view bytes, const std::string& trusted_comment = "tintorel release",
                   Form form = Form::prehashed) const;

 private:
  std::filesystem::path folder_;
  std::filesystem::path public_file_;
  std::filesystem::path secret_file_;
};

}  // namespace tintorel::testing

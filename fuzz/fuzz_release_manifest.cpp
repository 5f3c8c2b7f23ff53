// Text that the release server sends: the release manifest, the signatures it carries
// and the versions it names, through the manifest reader, the signature check and the
// version order.
#include "quiet_log.hpp"
#include "update/minisign.hpp"
#include "update/release_manifest.hpp"
#include "update/semantic_version.hpp"

#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tintorel::fuzz::silence_logging();
  return 0;
}

namespace {

// The order is a total one: reversing the operands reverses the answer.
void check_order(const tintorel::update::SemanticVersion& a, const tintorel::update::SemanticVersion& b) {
  const auto forward = a <=> b;
  const auto backward = b <=> a;
  if ((forward < 0) != (backward > 0) || (forward == 0) != (backward == 0) || (forward == 0) != (a == b)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tintorel::update;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const MinisignPublicKey key{};
  (void)verify_minisign(std::span(data, size), text, key);
  (void)read_minisign_public_key(text);

  const auto version = parse_semantic_version(text);
  if (version) check_order(*version, *version);
  if (const auto manifest = read_release_manifest(text)) {
    if (version) check_order(*version, manifest->parsed_version);
    for (const auto& [target, artifact] : manifest->platforms) {
      const std::span url(reinterpret_cast<const std::uint8_t*>(artifact.url.data()), artifact.url.size());
      (void)verify_minisign(url, artifact.signature, key);
    }
  }
  return 0;
}

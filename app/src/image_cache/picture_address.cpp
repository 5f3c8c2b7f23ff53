/*
 * Builds picture addresses by joining the scheme root, a path constant and the digest or theme id,
 * which is appended as given.
 */
#include "image_cache/picture_address.hpp"

namespace tintorel::app {
namespace {

constexpr std::string_view scheme_root = "tintorel://app/";

}  // namespace

std::string cached_picture_address(std::string_view digest) {
  return std::string(scheme_root).append(cached_picture_path).append(digest);
}

std::string theme_picture_address(std::string_view theme_id) {
  return std::string(scheme_root).append(theme_picture_path).append(theme_id);
}

}  // namespace tintorel::app

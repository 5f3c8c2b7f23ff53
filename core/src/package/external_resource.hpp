#pragma once

#include <string_view>

namespace tintorel::package {

// True when a style sheet would make the page load something from the network. Two
// tests, either is enough:
// - any of ten texts, ignoring case: "@import", and "url(" directly followed by
//   "http://", "https://" or "//", bare or after ' or ";
// - the target of url(...), src(...), image-set(...) (with or without a vendor prefix)
//   or @import, read as a browser reads it (comments dropped, escapes decoded, white
//   space and control characters skipped), being an http or https address or one
//   starting with two slashes:
//     url( https://x)   url(/**/https://x)   url("\68ttps://x")   image-set("//x" 1x)
// Embedded data: URLs, fragment references (#id) and custom properties pass.
bool references_external_resource(std::string_view css);

}  // namespace tintorel::package

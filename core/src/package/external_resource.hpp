#pragma once

#include <string_view>

namespace tintorel::package {

// True when a style sheet would make the page load something from the network, or
// could: a theme's style sheet may load nothing but what it embeds. Read as a browser
// reads it (comments dropped, escapes decoded, blocks nested as CSS nests them, white
// space and control characters at an address's start skipped), any of these refuses:
// - any of ten texts, ignoring case: "@import", and "url(" directly followed by
//   "http://", "https://" or "//", bare or after ' or ";
// - an @import rule, whatever it imports;
// - an address where a URL is expected (url(...), src(...), a string in image-set(...),
//   with or without a vendor prefix) that is http:, https: or file:, or starts with two
//   slashes:  url( https://x)   url(/**/https://x)   url("\68ttps://x")   image-set("//x" 1x)
// - any other quoted text that starts the same way, the slashes followed by a host,
//   since a custom property can carry it into a URL place:  --u: "https://x"
//   --u: "///x"   but not  content: "// note"
// Embedded data: URLs, fragment references (#id), relative paths and custom properties pass.
bool references_external_resource(std::string_view css);

}  // namespace tintorel::package

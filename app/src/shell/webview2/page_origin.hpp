#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tintorel::app {

// The page is served from the program's own bytes at an https origin of ours, whose
// host name is reserved never to exist (.invalid): its requests are answered by the
// window and never reach the network.
inline constexpr std::string_view page_origin = "https://tintorel.invalid";
inline constexpr const wchar_t* page_address = L"https://tintorel.invalid/index.html";
// The filter of the requests the window answers.
inline constexpr const wchar_t* page_requests = L"https://tintorel.invalid/*";

// Every page file is served with this policy: content only from our origin, pictures
// also from data: and blob: addresses; no plugins, no forms, no other base.
inline constexpr const char* page_content_policy =
    "default-src 'self'; img-src 'self' data: blob:; object-src 'none'; base-uri 'none'; form-action 'none'";

// The path of an address of our origin ("/assets/app.js", without query or fragment);
// none for any other address.
std::optional<std::string> page_path_of(std::string_view uri);

// True when `uri` is an address of our origin.
inline bool is_page_address(std::string_view uri) { return page_path_of(uri).has_value(); }

}  // namespace tintorel::app

#pragma once

#include "shell/page_assets.hpp"
#include "shell/page_files.hpp"
#include "shell/page_pictures.hpp"

#include <webkit/webkit.h>

#include <string_view>

namespace tintorel::app {

// The page is served from a URI scheme of ours out of the program's own bytes; the
// window never shows anything else.
inline constexpr std::string_view page_scheme = "tintorel";
inline constexpr const char* page_address = "tintorel://app/index.html";

// Every page file is served with this policy: content only from our scheme, pictures
// also from data: and blob: addresses; no plugins, no forms, no other base.
inline constexpr const char* page_content_policy =
    "default-src 'self' tintorel:; img-src 'self' tintorel: data: blob:; object-src 'none'; base-uri 'none'; "
    "form-action 'none'";

// True when `uri` is an address of our scheme.
bool is_page_address(std::string_view uri);

// Serves `assets` under our scheme in `context`, which then treats the scheme as
// secure and as its own origin, and any other path that `pictures` knows. The assets
// and `pictures` must outlive the context.
void register_page_scheme(WebKitWebContext* context, PageAssets assets, const PictureSource& pictures);

}  // namespace tintorel::app

#pragma once

#include <string_view>

// The JavaScript that runs inside Codex's pages, from src/inject/scripts (a file, or a
// folder of modules, per script). Each is one expression evaluated for its value: the
// script's function called with the names of names.js. Templates carry slots that the program fills before sending them.
namespace tintorel::inject::page_scripts {

// Themes the page and keeps the theme in place; slots __OVELA_THEME_JSON__,
// __OVELA_CSS_JSON__, __OVELA_IMAGES_JSON__ and __OVELA_PICTURES_KEY_JSON__ (null, or
// the key of the pictures the pictures script publishes), each filled with one JSON
// literal.
std::string_view apply();
// Publishes a theme's pictures for the apply script that names their key; slots
// __TINTOREL_PICTURES_KEY_SLOT__ (a JSON string) and __TINTOREL_PICTURES_SLOT__ (the
// pictures, name -> data URL, as a JSON object).
std::string_view pictures();
// Reports whether the page has Codex's shell, sidebar and composer; changes nothing.
std::string_view probe();
// Removes every trace of the theme; returns true.
std::string_view restore();
// Runs the apply script once in each new document as soon as Codex's shell shows;
// slots __TINTOREL_EARLY_GENERATION_SLOT__ (a JSON string) and __TINTOREL_EARLY_PAYLOAD_SLOT__.
std::string_view early_inject();
// Runs in the current document the apply script that the early-inject wrapper brought
// when it was registered; false when that wrapper did not run here. Slot
// __TINTOREL_EARLY_GENERATION_SLOT__ (a JSON string).
std::string_view early_run();
// Reports what of the theme is in the page; slot __TINTOREL_EXPECTED_SLOT__ (the theme record or null).
std::string_view verify();
// A theme author's checks of a style sheet; evaluates to an async function of the
// sheet's text and whether to look at the themed page too (see the script).
std::string_view lint();
// Which view the page shows by the theme's overlay, and the early-inject generation
// that ran in its document; changes nothing.
std::string_view page_state();

}  // namespace tintorel::inject::page_scripts

#pragma once

#include <string>

namespace tintorel::app {

// The script run at the start of every document of the web view: in the top frame of
// our origin, and nowhere else, it defines the bridge global, whose calls travel to the
// window as messages ({kind, id, ...}) and whose answers ({answer: {id, ok, value |
// error}}) and events ({events: [[name, payload], ...]}) come back as messages.
std::string bridge_script();

}  // namespace tintorel::app

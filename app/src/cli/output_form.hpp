#pragma once

namespace tintorel::app {

// How a subcommand prints its result: JSON for programs (a pipe, a file, or when
// --json asks for it), a form for people when standard output is a terminal.
enum class OutputForm { json, people };

OutputForm output_form(bool json_asked);

}  // namespace tintorel::app

#pragma once

namespace tintorel::platform {

enum class StandardStream { output, error };

// Whether the stream is a terminal a person reads, rather than a pipe or a file.
bool is_terminal(StandardStream stream);

}  // namespace tintorel::platform

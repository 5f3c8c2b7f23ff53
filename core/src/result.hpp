#pragma once

#include <expected>
#include <string>

namespace tintorel {

// What an operation gives: its value, or the sentence that tells the user why not.
template <class T>
using Result = std::expected<T, std::string>;

}  // namespace tintorel

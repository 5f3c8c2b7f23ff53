#pragma once

#include <string_view>

namespace tintorel::http {

// What a transfer fails with once the program is ending.
inline constexpr std::string_view ending_error = "the program is ending";

// For a program that stops: transfers in flight end within about a second, and those
// asked for after fail at once, with ending_error, so that a server that never
// answers cannot hold the program for as long as its time-outs allow.
void end_transfers();

bool transfers_ending();

}  // namespace tintorel::http

#pragma once

#include "platform/append_file.hpp"
#include "result.hpp"

#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace tintorel::platform {

// Starts `program` with `arguments`, its standard output and standard error written
// to the two handles, on its own: it is not waited for and outlives this process
// (Windows: DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP; Linux: a session of its own,
// adopted by init). Standard input reads nothing. Returns the started process's id; the
// error is the system's reason.
Result<int> start_detached(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                            const AppendFile& output, const AppendFile& errors);

}  // namespace tintorel::platform

#pragma once

#include <string_view>

namespace tintorel::bench_baseline {

// package::references_external_resource as it was before the checks were tightened.
bool references_external_resource_before(std::string_view css);

}  // namespace tintorel::bench_baseline

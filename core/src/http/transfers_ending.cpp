/*
 * Holds one process-wide atomic flag, which goes from false to true and never back.
 */
#include "http/transfers_ending.hpp"

#include <atomic>

namespace tintorel::http {
namespace {

std::atomic<bool> ending{false};

}  // namespace

void end_transfers() { ending.store(true); }

bool transfers_ending() { return ending.load(); }

}  // namespace tintorel::http

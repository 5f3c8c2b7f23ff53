#include "cdp/detail/pending_table.hpp"

#include "run_task.hpp"
#include "shown.hpp"

#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

namespace tintorel::cdp::detail {
namespace {

using testing::shown;
using testing::run_task;

TEST(PendingTable, SettlesByIdDropsStrangersAndFailsTheRest) {
  Runtime runtime;
  PendingTable table;
  auto one = table.add(1, runtime.executor());
  auto two = table.add(2, runtime.executor());
  auto three = table.add(3, runtime.executor());
  table.remove(3);

  table.settle(2, boost::json::value(22));
  table.settle(2, boost::json::value(99));  // a second reply to the same id has no entry left
  table.settle(3, boost::json::value(33));  // removed: a request that timed out
  table.fail_all("CDP socket closed");
  table.settle(1, boost::json::value(11));  // the table is empty after fail_all

  EXPECT_EQ(shown(run_task(runtime, two->wait())), "22");
  EXPECT_EQ(shown(run_task(runtime, one->wait())), "error: CDP socket closed");
}

}  // namespace
}  // namespace tintorel::cdp::detail

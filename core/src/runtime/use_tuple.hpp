#pragma once

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace tintorel {

// The completion token of an awaited operation whose error is a value to look at, not
// an exception: `auto [error, size] = co_await socket.async_read_some(buffer, use_tuple);`
inline constexpr auto use_tuple = boost::asio::as_tuple(boost::asio::use_awaitable);

}  // namespace tintorel

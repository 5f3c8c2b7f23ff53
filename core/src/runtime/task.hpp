#pragma once

#include <boost/asio/awaitable.hpp>

namespace tintorel {

// A coroutine of the runtime: `co_await` it from another task, or spawn it.
template <class T>
using Task = boost::asio::awaitable<T>;

}  // namespace tintorel

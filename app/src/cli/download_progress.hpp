#pragma once

#include "http/http_get.hpp"

#include <memory>

namespace tintorel::app {

// A progress bar on standard error for a download that takes longer than a moment,
// when standard error is a terminal; nothing otherwise:
//   [##########--------------------]  34%  1.2 MB of 3.5 MB
// The bar is drawn over itself and erased by finish().
class DownloadProgress {
 public:
  DownloadProgress();
  // The callback for the transfer.
  http::Progress callback();
  void finish();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace tintorel::app

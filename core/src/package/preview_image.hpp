#pragma once

#include <boost/json/string.hpp>

#include <string>
#include <string_view>

namespace tintorel::package {

// A preview picture's address: `head` followed by `body`, kept apart so that a data
// URL's megabytes are copied once more only when the address is written out:
//   head "data:image/png;base64,", body "iVBOR..." -> "data:image/png;base64,iVBOR..."
// An address without body (a catalog picture's URL) is all head.
class PreviewImage {
 public:
  explicit PreviewImage(std::string head, std::string body = {}) : head_(std::move(head)), body_(std::move(body)) {}

  std::string_view head() const { return head_; }
  std::string_view body() const { return body_; }
  std::size_t size() const { return head_.size() + body_.size(); }
  std::string str() const { return head_ + body_; }
  void append_to(boost::json::string& out) const {
    out.append(head_);
    out.append(body_);
  }

  bool operator==(const PreviewImage& other) const = default;

 private:
  std::string head_;
  std::string body_;
};

}  // namespace tintorel::package

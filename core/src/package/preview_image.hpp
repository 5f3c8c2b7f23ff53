#pragma once

#include <boost/json/string.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace tintorel::package {

// A preview picture's address: `head` followed by part of `body`. The body is the
// Base64 text taken over from the parsed package, so that the megabytes of a
// picture are copied once, when the address is written out, not when it is built:
//   head "data:image/png;base64,", body "  iVBOR... " (kept from 2 for n) -> "data:image/png;base64,iVBOR..."
// An address without body (a catalog picture's URL) is all head.
class PreviewImage {
 public:
  explicit PreviewImage(std::string head, boost::json::string body = {}, std::size_t offset = 0,
                        std::size_t length = 0)
      : head_(std::move(head)), body_(std::move(body)), offset_(offset), length_(length) {}

  std::string_view head() const { return head_; }
  std::string_view body() const { return std::string_view(body_).substr(offset_, length_); }
  std::size_t size() const { return head_.size() + length_; }
  std::string str() const { return std::string(head_).append(body()); }
  void append_to(boost::json::string& out) const {
    out.append(head_);
    out.append(body());
  }

  bool operator==(const PreviewImage& other) const {
    return head() == other.head() && body() == other.body();
  }

 private:
  std::string head_;
  boost::json::string body_;
  std::size_t offset_;
  std::size_t length_;
};

}  // namespace tintorel::package

/*
 * Groups repeated keys by the pointer of their object and extends that pointer as a reader
 * descends, so an object finds its own repeats with one hash lookup.
 */
#include "json/record.hpp"

#include "json/pointer.hpp"

namespace tintorel::json {

RepeatedKeys::RepeatedKeys(std::vector<DuplicateKey> duplicates) {
  for (DuplicateKey& duplicate : duplicates) {
    by_object_[std::move(duplicate.object_path)].push_back(std::move(duplicate.key));
  }
}

std::span<const std::string> RepeatedKeys::in(const std::string& object_pointer) const {
  const auto found = by_object_.find(object_pointer);
  if (found == by_object_.end()) return {};
  // The span views the vector in the map, so it must not outlive this RepeatedKeys.
  return found->second;
}

// Without repeated keys there is nothing to look up: the pointer is not built.
Place Place::member(std::string_view key) const {
  Place inner;
  if (repeated_ == nullptr) return inner;
  inner.repeated_ = repeated_;
  inner.pointer_ = pointer_;
  append_pointer_token(inner.pointer_, key);
  return inner;
}

Place Place::element(std::size_t index) const {
  if (repeated_ == nullptr) return Place();
  // Element 2 of "/list" becomes "/list/2".
  return member(std::to_string(index));
}

std::span<const std::string> Place::repeated_keys() const {
  if (repeated_ == nullptr) return {};
  return repeated_->in(pointer_);
}

}  // namespace tintorel::json

#pragma once

#include <functional>
#include <optional>
#include <string>

namespace tintorel::app {

// A desktop notification, with at most one action the user can pick from it.
struct Notification {
  std::string title;
  std::string body;
  struct Action {
    std::string label;
    std::function<void()> run;  // called on a thread of the notifier's
  };
  std::optional<Action> action;
};

// Tells the user something while no window may be open.
class Notifier {
 public:
  virtual ~Notifier() = default;
  virtual void notify(Notification notification) = 0;
};

}  // namespace tintorel::app

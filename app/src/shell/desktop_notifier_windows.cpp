#include "shell/desktop_notifier.hpp"

#include "log/log.hpp"
#include "logging/log_targets.hpp"

namespace tintorel::app {

// Windows has no notifications of ours yet: each is logged.
struct DesktopNotifier::Loop {};

DesktopNotifier::DesktopNotifier() = default;
DesktopNotifier::~DesktopNotifier() = default;

void DesktopNotifier::notify(Notification notification) {
  log::info(log_targets::program, "notification: {} {}", notification.title, notification.body);
}

}  // namespace tintorel::app

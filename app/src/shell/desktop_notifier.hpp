#pragma once

#include "shell/notifier.hpp"

#include <memory>

namespace tintorel::app {

// Notifications through GIO's GNotification: the desktop's notification service over
// the session bus, an action coming back as an action of the program's GApplication,
// which a thread of its own serves. Without a session bus, a notification is only
// logged.
class DesktopNotifier final : public Notifier {
 public:
  DesktopNotifier();
  ~DesktopNotifier() override;
  DesktopNotifier(const DesktopNotifier&) = delete;
  DesktopNotifier& operator=(const DesktopNotifier&) = delete;

  void notify(Notification notification) override;

 private:
  struct Loop;
  std::unique_ptr<Loop> loop_;
};

}  // namespace tintorel::app

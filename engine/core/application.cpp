/*
 * Keeps the most recently created application as the global instance and passes page requests to
 * the host's hook.
 */
#include "core/application.h"

#include "base/log.h"

namespace eng {
namespace {
Application* gInstance = nullptr;
}

Application::Application() { gInstance = this; }

Application::~Application() {
  // An older object destroyed late must not unregister a newer one.
  if (gInstance == this) gInstance = nullptr;
}

Application* Application::getInstance() { return gInstance; }

bool Application::openURL(const std::string& url) {
  if (!openUrlHook) {
    ENG_LOGW("Application::openURL: the host cannot open pages");
    return false;
  }
  return openUrlHook(url);
}

}  // namespace eng

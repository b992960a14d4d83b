#pragma once
// Shared helpers: a log catcher and a depth-first find by name.
#include <string>
#include <vector>

#include "base/log.h"
#include "core/node.h"

namespace scenetest {

struct LogCatcher {
  std::vector<std::string> lines;
  LogCatcher() {
    eng::setLogSink([this](eng::LogLevel, const std::string& t) { lines.push_back(t); });
  }
  ~LogCatcher() { eng::setLogSink(nullptr); }
};

inline eng::Node* find(eng::Node* n, const std::string& name) {
  if (!n) return nullptr;
  if (n->getName() == name) return n;
  for (eng::Node* c : n->getChildren()) {
    if (eng::Node* f = find(c, name)) return f;
  }
  return nullptr;
}

}  // namespace scenetest

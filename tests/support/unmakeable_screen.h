#pragma once
// While alive, the screen registered under a name cannot be made by name, as when its scene file is
// broken; its factory comes back at the end, even when the test stops early.
#include <string>

#include "common/component/DynClassInfo.h"
#include "common/component/DynObject.h"

namespace screen_test {

class UnmakeableScreen {
 public:
  explicit UnmakeableScreen(const std::string& name) : info_(DynObject::findClassInfo(name)) {
    if (!info_) return;
    saved_ = info_->createFn;
    info_->createFn = nullptr;
  }
  ~UnmakeableScreen() {
    if (info_) info_->createFn = saved_;
  }
  UnmakeableScreen(const UnmakeableScreen&) = delete;
  UnmakeableScreen& operator=(const UnmakeableScreen&) = delete;

  // False when no screen has that name (nothing to take away).
  bool isRegistered() const { return info_ != nullptr; }

 private:
  DynClassInfo* info_;
  DynClassInfo::CreateFn saved_ = nullptr;
};

}  // namespace screen_test

/*
 * Counts references inside each object and deletes it when the last one is released. Autoreleased
 * pointers wait in one shared pool, where each entry stands for one reference that drain() gives
 * up.
 */
#include "base/ref.h"

#include <algorithm>
#include <atomic>

#include "base/log.h"

namespace eng {
namespace {
std::atomic<int64_t> gLive{0};
}

Ref::Ref() { ++gLive; }
Ref::~Ref() { --gLive; }

int64_t Ref::liveObjects() { return gLive.load(); }

void Ref::retain() { ++refs_; }

void Ref::release() {
  if (refs_ == 0) {
    ENG_LOGE("Ref::release on an object with no references");
    return;
  }
  if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
  AutoreleasePool::current().add(this);
  return this;
}

AutoreleasePool& AutoreleasePool::current() {
  static AutoreleasePool pool;
  return pool;
}

void AutoreleasePool::add(Ref* object) { objects_.push_back(object); }

bool AutoreleasePool::contains(const Ref* object) const {
  return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

void AutoreleasePool::drain() {
  // Releasing may autorelease more objects; those wait for the next drain.
  std::vector<Ref*> batch;
  // The pool is empty before the first release, so an autorelease made by a destructor cannot
  // invalidate this loop.
  batch.swap(objects_);
  for (Ref* object : batch) object->release();
}

}  // namespace eng

#pragma once
// Intrusive reference counting. A new object starts with one reference owned by its creator;
// `autorelease` hands that reference to the pool, which drops it at the end of the frame.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

class Ref {
 public:
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  virtual ~Ref();

  void retain();
  void release();
  Ref* autorelease();
  unsigned referenceCount() const { return refs_; }

  static int64_t liveObjects();  // objects alive right now (debug aid for tests)

 protected:
  Ref();

 private:
  unsigned refs_ = 1;
};

// Objects handed over by `autorelease`; drained at the end of every frame by the engine.
class AutoreleasePool {
 public:
  static AutoreleasePool& current();
  void add(Ref* object);
  void drain();
  bool contains(const Ref* object) const;
  size_t size() const { return objects_.size(); }

 private:
  std::vector<Ref*> objects_;
};

// Allocate, initialise, autorelease; null (and the object destroyed) when init fails.
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
  T* object = new T();
  if (object->init(static_cast<Args&&>(args)...)) {
    object->autorelease();
    return object;
  }
  delete object;
  return nullptr;
}

}  // namespace eng

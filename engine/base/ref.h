#pragma once
// Intrusive reference counting. A new object starts with one reference owned by its creator;
// `autorelease` hands that reference to the pool, which drops it at the end of the frame.
// Ownership rule: every Ref is made by createAutoreleased (below); the pool owns it until a parent
// node or a Ptr<T> retains it. Holders keep it in a Ptr<T>; raw pointers only borrow.
#include <cstddef>
#include <cstdint>
#include <type_traits>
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

namespace detail {
// True when the first argument is a pointer to an init member: createAutoreleased<T>(&T::initX, ...).
template <class... Args>
struct NamesInit : std::false_type {};
template <class M, class... Rest>
struct NamesInit<M, Rest...> : std::is_member_function_pointer<std::decay_t<M>> {};

// Runs an init; one that returns nothing cannot fail.
template <class F>
bool succeeded(F&& init) {
  if constexpr (std::is_void_v<decltype(init())>) {
    init();
    return true;
  } else {
    return static_cast<bool>(init());
  }
}

template <class T, class M, class... Rest>
bool initWith(T* object, M init, Rest&&... rest) {
  return succeeded([&] { return (object->*init)(static_cast<Rest&&>(rest)...); });
}
}  // namespace detail

// The one way to make a Ref. The new object belongs to the autorelease pool until a parent node or
// a Ptr retains it, and the pool drops it at the end of the frame: keep what must outlive the frame
// in a Ptr<T> or as a child. Never delete it, and release only what you retained.
//
// The arguments say how the object is initialised:
//   createAutoreleased<T>(&T::initWithFile, path)  calls that init member with the rest;
//   createAutoreleased<T>(a, b)                    calls T::init(a, b) where T has one (init() too);
//   otherwise                                      constructs T(a, b), which cannot fail.
// An init that returns false destroys the object and yields null. A class whose constructor or
// init is not public makes this template its friend (else init() would be skipped unseen):
//   template <class T, class... Args> friend T* eng::createAutoreleased(Args&&... args);
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
  T* object = nullptr;
  bool ok = true;
  if constexpr (detail::NamesInit<Args...>::value) {
    object = new T();
    ok = detail::initWith(object, static_cast<Args&&>(args)...);
  } else if constexpr (requires(T * t) { t->init(static_cast<Args&&>(args)...); }) {
    object = new T();
    ok = detail::succeeded([&] { return object->init(static_cast<Args&&>(args)...); });
  } else {
    object = new T(static_cast<Args&&>(args)...);
  }
  if (!ok) {
    delete object;
    return nullptr;
  }
  object->autorelease();
  return object;
}

}  // namespace eng

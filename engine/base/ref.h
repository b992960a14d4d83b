#pragma once
// Intrusive reference counting. A new object starts with one reference owned by its creator;
// `autorelease` hands that reference to the pool, which drops it at the end of the frame.
// Ownership rule: every Ref is made by createAutoreleased (below); the pool owns it until a parent
// node or a Ptr<T> retains it. Holders keep it in a Ptr<T>; raw pointers only borrow.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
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
// True when the first argument initialises a T: an init member (&T::initWithFile) or a function
// of the T, given the remaining arguments.
template <class T, class... Args>
struct Initialiser : std::false_type {};
template <class T, class F, class... Rest>
struct Initialiser<T, F, Rest...> : std::is_invocable<F, T*, Rest...> {};

// Runs an initialiser; one that returns nothing cannot fail.
template <class T, class F, class... Rest>
bool initialise(T* object, F&& init, Rest&&... rest) {
  if constexpr (std::is_void_v<std::invoke_result_t<F, T*, Rest...>>) {
    std::invoke(static_cast<F&&>(init), object, static_cast<Rest&&>(rest)...);
    return true;
  } else {
    return static_cast<bool>(std::invoke(static_cast<F&&>(init), object, static_cast<Rest&&>(rest)...));
  }
}

// True when T declares or inherits a member named init, whatever its access: the name is then
// ambiguous beside InitProbe::init.
struct InitProbe {
  int init;
};
template <class T>
struct InitLookup : T, InitProbe {};
template <class T>
concept HasInitNamed = !std::is_final_v<T> && !requires {
  &InitLookup<T>::init;
};
}  // namespace detail

// The one way to make a Ref. The new object belongs to the autorelease pool until a parent node or
// a Ptr retains it, and the pool drops it at the end of the frame: keep what must outlive the frame
// in a Ptr<T> or as a child. Never delete it, and release only what you retained.
//
// The arguments say how the object is initialised, first match wins:
//   createAutoreleased<T>(a, b)                     calls T::init(a, b) where T has one (or init());
//   createAutoreleased<T>(&T::initWithFile, path)   calls that init member with the rest;
//   createAutoreleased<T>([&](T* t) { ... })        calls that function on the new object;
//   otherwise                                       constructs T(a, b).
// An init that returns false destroys the object and yields null; so does running out of memory.
// A class whose constructor or init is not public makes this template its friend (an init it
// cannot reach stops the build):
//   template <class T, class... Args> friend T* eng::createAutoreleased(Args&&... args);
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
  T* object = nullptr;
  bool ok = true;
  if constexpr (requires(T * t) { t->init(static_cast<Args&&>(args)...); }) {
    object = new (std::nothrow) T();
    if (!object) return nullptr;
    if constexpr (std::is_void_v<decltype(object->init(static_cast<Args&&>(args)...))>) {
      object->init(static_cast<Args&&>(args)...);
    } else {
      ok = object->init(static_cast<Args&&>(args)...);
    }
  } else if constexpr (detail::Initialiser<T, Args...>::value) {
    object = new (std::nothrow) T();
    if (!object) return nullptr;
    ok = detail::initialise(object, static_cast<Args&&>(args)...);
  } else {
    static_assert(!detail::HasInitNamed<T>,
                  "T has an init that createAutoreleased cannot call: pass its arguments, or make "
                  "createAutoreleased a friend of T");
    object = new (std::nothrow) T(static_cast<Args&&>(args)...);
    if (!object) return nullptr;
  }
  if (!ok) {
    delete object;
    return nullptr;
  }
  object->autorelease();
  return object;
}

}  // namespace eng

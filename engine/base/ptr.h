#pragma once
// Owning holder for a Ref: retains on acquire, releases on drop. The one way to hold a Ref beyond
// the frame it was made in (see createAutoreleased in base/ref.h: the pool owns a new object until
// a parent or a Ptr retains it). It never turns into a raw pointer by itself: get() lends one,
// which stays valid only while some holder keeps the object. Comparisons with raw pointers,
// nullptr and other Ptrs compare the objects held.
#include <cstddef>
#include <utility>

namespace eng {

template <class T>
class Ptr {
 public:
  Ptr() = default;
  Ptr(std::nullptr_t) {}
  Ptr(T* p) : p_(p) {
    if (p_) p_->retain();
  }
  Ptr(const Ptr& o) : Ptr(o.p_) {}
  Ptr(Ptr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U>
  Ptr(const Ptr<U>& o) : Ptr(o.get()) {}
  ~Ptr() { reset(); }

  Ptr& operator=(const Ptr& o) {  // NOLINT(bugprone-unhandled-self-assignment): copy, then swap
    Ptr(o).swap(*this);
    return *this;
  }
  Ptr& operator=(Ptr&& o) noexcept {
    Ptr(std::move(o)).swap(*this);
    return *this;
  }
  Ptr& operator=(T* p) {
    Ptr(p).swap(*this);
    return *this;
  }

  void reset() {
    if (T* p = std::exchange(p_, nullptr)) p->release();
  }
  void swap(Ptr& o) noexcept { std::swap(p_, o.p_); }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }

  bool operator==(std::nullptr_t) const { return p_ == nullptr; }
  template <class U>
  requires requires(const T* a, const U* b) { a == b; }
  bool operator==(const U* p) const { return p_ == p; }
  template <class U>
  bool operator==(const Ptr<U>& o) const {
    return p_ == o.get();
  }

 private:
  T* p_ = nullptr;
};

}  // namespace eng

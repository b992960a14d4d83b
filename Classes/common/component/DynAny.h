#pragma once
// A small type-erased value: the payload of component events (an int or a 2D vector).
#include <memory>
#include <typeinfo>

#include "base/math.h"

class DynAny {
 public:
  class placeholder {
   public:
    virtual ~placeholder() = default;
    virtual const std::type_info& type() const = 0;
    virtual placeholder* cloneObj() const = 0;
  };

  template <class T>
  class holder : public placeholder {
   public:
    explicit holder(const T& value) : held(value) {}
    const std::type_info& type() const override { return typeid(T); }
    placeholder* cloneObj() const override { return new holder(held); }
    T held;
  };

  DynAny() = default;
  DynAny(int value) : content(new holder<int>(value)) {}
  DynAny(eng::Vec2 value) : content(new holder<eng::Vec2>(value)) {}
  DynAny(const DynAny& other) : content(other.content ? other.content->cloneObj() : nullptr) {}
  DynAny(DynAny&& other) noexcept = default;
  DynAny& operator=(const DynAny& other) {
    DynAny(other).swap(*this);
    return *this;
  }
  DynAny& operator=(DynAny&& other) noexcept = default;
  ~DynAny() = default;

  void swap(DynAny& other) noexcept { content.swap(other.content); }
  bool empty() const { return !content; }
  // typeid(void) when empty.
  const std::type_info& type() const { return content ? content->type() : typeid(void); }

  // The held value if it has type T, else null.
  template <class T>
  const T* get() const {
    if (!content || content->type() != typeid(T)) return nullptr;
    return &static_cast<holder<T>*>(content.get())->held;
  }
  // The held value as T, or `fallback` when empty or of another type.
  template <class T>
  T value(T fallback = T()) const {
    const T* p = get<T>();
    return p ? *p : fallback;
  }

  std::unique_ptr<placeholder> content;
};

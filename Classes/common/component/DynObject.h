#pragma once
// The class registry: objects made from the text of their class name, and objects that can say
// which class they are. Filled during static initialisation, read-only afterwards.
//
// A registrable class (a screen or a component) inherits DynObject beside its engine base and
//   - puts DYN_DECLARE_CLASS(ClassName) in its class body (public section follows it), and
//   - puts DYN_IMPLEMENT_CLASS(ClassName) in its .cpp (registers it under "ClassName").
// Its createObject() is eng::createAutoreleased<ClassName>() (init() run, null when it fails), for
// making by name; code that knows the class calls eng::createAutoreleased<ClassName>() itself.
// Callers of createDynObject dynamic_cast the result to the base they expect.
#include <map>
#include <string>

#include "base/ref.h"
#include "common/component/DynClassInfo.h"

class DynObject {
 public:
  virtual ~DynObject() = default;
  virtual DynClassInfo* getClassInfo() const;

  // Adds `info` under its className unless that name is taken (the first registration wins).
  // A null record only makes sure the registry exists.
  static void Register(DynClassInfo* info);
  // A new (autoreleased) object of the class registered under `name`, or null.
  static DynObject* createDynObject(std::string name);
  // The record registered under `name`, or null.
  static DynClassInfo* findClassInfo(const std::string& name);

  static DynClassInfo _classInfo;

 private:
  using Registry = std::map<std::string, DynClassInfo*>;
  static Registry*& registry();  // created on first registration, never freed
};

// Free-function form used by the registration blocks.
void Register(DynClassInfo* info);

#define DYN_DECLARE_CLASS(ClassName)            \
 public:                                        \
  template <class T, class... Args>             \
  friend T* eng::createAutoreleased(Args&&...); \
  static DynClassInfo _classInfo;               \
  static DynObject* createObject();             \
  DynClassInfo* getClassInfo() const override { return &ClassName::_classInfo; }

// NOLINTBEGIN(bugprone-macro-parentheses): ClassName names a type, which takes no parentheses
// The object is made like any other Ref (autoreleased, null when init fails).
#define DYN_IMPLEMENT_CLASS(ClassName)                                                  \
  DynClassInfo ClassName::_classInfo(#ClassName, &ClassName::createObject);             \
  DynObject* ClassName::createObject() { return eng::createAutoreleased<ClassName>(); } \
  static const bool dynRegistered_##ClassName = (Register(&ClassName::_classInfo), true);
// NOLINTEND(bugprone-macro-parentheses)

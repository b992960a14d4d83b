#pragma once
// One record per registrable class: its name (the registration key) and its factory.
#include <string>

class DynObject;

class DynClassInfo {
 public:
  using CreateFn = DynObject* (*)();

  DynClassInfo(std::string name, CreateFn fn) : className(std::move(name)), createFn(fn) {}
  virtual ~DynClassInfo() = default;

  std::string className;
  CreateFn createFn = nullptr;  // may be null: the class is known but cannot be made by name
};

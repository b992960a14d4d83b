#include "common/component/DynObject.h"

// The base has no factory: a bare DynObject is not reference counted, so one made by name
// could never be freed.
DynClassInfo DynObject::_classInfo("DynObject", nullptr);
static const bool dynRegistered_DynObject = (Register(&DynObject::_classInfo), true);

DynObject::Registry*& DynObject::registry() {
  // A function-local pointer works whatever order the translation units initialise in.
  static Registry* map = nullptr;
  return map;
}

void DynObject::Register(DynClassInfo* info) {
  Registry*& map = registry();
  if (!map) map = new Registry();
  if (!info) return;
  map->emplace(info->className, info);  // keeps an existing entry: the first one wins
}

DynClassInfo* DynObject::findClassInfo(const std::string& name) {
  Registry* map = registry();
  if (!map) return nullptr;
  auto it = map->find(name);
  return it == map->end() ? nullptr : it->second;
}

DynObject* DynObject::createDynObject(std::string name) {
  DynClassInfo* info = findClassInfo(name);
  if (!info || !info->createFn) return nullptr;
  return info->createFn();
}

DynClassInfo* DynObject::getClassInfo() const { return &DynObject::_classInfo; }

void Register(DynClassInfo* info) { DynObject::Register(info); }

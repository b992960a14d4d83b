#include "common/component/OperateListner.h"

#include <new>

OperateListner* OperateListner::create() {
  auto* listener = new (std::nothrow) OperateListner();
  if (!listener) return nullptr;
  if (!listener->init()) {
    delete listener;
    return nullptr;
  }
  listener->autorelease();
  return listener;
}

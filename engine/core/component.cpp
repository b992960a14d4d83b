#include "core/component.h"

namespace eng {

Component* Component::create() {
  auto* c = new Component();
  if (!c->init()) {
    delete c;
    return nullptr;
  }
  c->autorelease();
  return c;
}

}  // namespace eng

#include "core/component.h"

#include "core/engine.h"
#include "core/scheduler.h"

namespace eng {

// Timers a component scheduled on itself would otherwise outlive it and call into freed memory.
Component::~Component() {
  Scheduler& s = Engine::get().scheduler();
  s.unscheduleAllForTarget(this);
  s.unscheduleAllForTarget(updateTarget());
}

Component* Component::create() { return createAutoreleased<Component>(); }

}  // namespace eng

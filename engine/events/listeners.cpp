// Construction of the listener kinds and of touches.
#include "events/event_dispatcher.h"
#include "events/touch.h"

namespace eng {

TouchListener* TouchListener::create() { return createAutoreleased<TouchListener>(); }

KeyboardListener* KeyboardListener::create() { return createAutoreleased<KeyboardListener>(); }

AccelerationListener* AccelerationListener::create(std::function<void(const Acceleration&)> cb) {
  return createAutoreleased<AccelerationListener>(std::move(cb));
}

CustomListener* CustomListener::create(const std::string& name, std::function<void(CustomEvent&)> cb) {
  return createAutoreleased<CustomListener>(name, std::move(cb));
}

Touch* Touch::create(int id, Vec2 location) { return createAutoreleased<Touch>(id, location); }

}  // namespace eng

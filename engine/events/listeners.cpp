// Construction of the listener kinds and of touches.
#include "events/event_dispatcher.h"
#include "events/touch.h"

namespace eng {
namespace {
// Shared ending of the create functions. On success the object goes to the autorelease pool, so a
// caller who wants to keep it must retain it; on failure it is deleted and the caller gets null.
template <class T>
T* finish(T* object, bool ok) {
  if (!ok) {
    delete object;
    return nullptr;
  }
  object->autorelease();
  return object;
}
}  // namespace

TouchListener* TouchListener::create() {
  auto* l = new TouchListener();
  return finish(l, l->init());
}

KeyboardListener* KeyboardListener::create() {
  auto* l = new KeyboardListener();
  return finish(l, l->init());
}

AccelerationListener* AccelerationListener::create(std::function<void(const Acceleration&)> cb) {
  auto* l = new AccelerationListener();
  // The callback may be empty, since dispatchAcceleration tests it before the call.
  return finish(l, l->init(std::move(cb)));
}

CustomListener* CustomListener::create(const std::string& name, std::function<void(CustomEvent&)> cb) {
  auto* l = new CustomListener();
  return finish(l, l->init(name, std::move(cb)));
}

Touch* Touch::create(int id, Vec2 location) {
  auto* t = new Touch();
  return finish(t, t->init(id, location));
}

}  // namespace eng

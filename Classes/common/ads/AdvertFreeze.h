#pragma once
// The physics screens hold their falling food still while an advert gate is up: "ADS_SHOW" turns
// every physics body under the screen off and "ADS_CLOSE" turns them on again. The listeners are
// the freeze's own, so dropping them leaves the screen's other listeners (the back key's) alone.
#include <functional>
#include <vector>

#include "base/ptr.h"

namespace eng {
class CustomListener;
class Node;
}  // namespace eng

class AdvertFreeze {
 public:
  // Whether a node's body may move again at "ADS_CLOSE"; none given: every body.
  using MayMove = std::function<bool(eng::Node*)>;

  // Listens on `screen` from now on (the screen's entry); a second call first drops the
  // listeners of the first.
  void listen(eng::Node* screen, MayMove mayMove = nullptr);
  // The screen's exit: the listeners go.
  void stop();

  // Every physics body under `root` (itself included) off, or on where `mayMove` allows it.
  static void setBodiesEnabled(eng::Node* root, bool on, const MayMove& mayMove = nullptr);

 private:
  std::vector<eng::Ptr<eng::CustomListener>> listeners_;
};

/*
 * Turns a list of picture paths into strip items on request: an item's index is its path's place
 * in the list, and an index past the end gives null.
 */
#include "MyBaseAdapter.h"

#include "EventSprite.h"
#include "base/log.h"

namespace Orla {

MyBaseAdapter* MyBaseAdapter::create(const std::vector<std::string>& paths) {
  auto* adapter = new MyBaseAdapter();
  adapter->filePaths = paths;
  adapter->autorelease();
  return adapter;
}

EventSprite* MyBaseAdapter::getItem(unsigned index) {
  if (index >= filePaths.size()) {
    ENG_LOGE("MyBaseAdapter: no item %u (%zu pictures)", index, filePaths.size());
    return nullptr;
  }
  return EventSprite::create(filePaths[index]);
}

}  // namespace Orla

/*
 * Makes a new sprite from a list of picture paths on each request and keeps none of them, so
 * asking twice for one index loads twice.
 */
#include "common/widgets/MyBaseAdapter.h"

#include <string>

#include "base/log.h"
#include "common/widgets/EventSprite.h"

namespace Orla {

MyBaseAdapter* MyBaseAdapter::create(const std::vector<std::string>& paths) {
  auto* adapter = eng::createAutoreleased<MyBaseAdapter>();
  adapter->filePaths = paths;
  return adapter;
}

EventSprite* MyBaseAdapter::getItem(unsigned index) {
  // The index is unsigned, so this one test also turns away kNotInList.
  if (index >= filePaths.size()) {
    ENG_LOGE("MyBaseAdapter: no item %u (%zu pictures)", index, filePaths.size());
    return nullptr;
  }
  EventSprite* item = EventSprite::create(filePaths[index]);
  if (item) item->setName("item" + std::to_string(index));  // scripts tap an item by its place
  return item;
}

}  // namespace Orla

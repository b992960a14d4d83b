#pragma once
// The list of pictures a strip shows, and the receiver of its item clicks. Screens derive their
// own adapters or fill the path list directly.
#include <functional>
#include <string>
#include <vector>

#include "base/ref.h"

namespace Orla {

class EventSprite;
class MyScollView;

class MyBaseAdapter : public eng::Ref {
 public:
  // index is the item's place in the strip's items, kNotInList when it is not there.
  using ItemClick = std::function<void(EventSprite* item, unsigned index, MyScollView* list)>;
  static constexpr unsigned kNotInList = static_cast<unsigned>(-1);

  static MyBaseAdapter* create(const std::vector<std::string>& paths = {});
  bool init() { return true; }
  ~MyBaseAdapter() override = default;

  // A new sprite of the picture at `index`; null when the picture cannot be loaded or the index is
  // past the end.
  virtual EventSprite* getItem(unsigned index);
  virtual unsigned getCount() { return static_cast<unsigned>(filePaths.size()); }
  virtual void setItemClick(ItemClick click) { itemClick_ = std::move(click); }
  virtual const ItemClick& getItemClick() const { return itemClick_; }
  virtual void setMyScollView(MyScollView* list) { list_ = list; }

  MyScollView* getMyScollView() const { return list_; }
  std::vector<std::string> getFilePath() const { return filePaths; }

  std::vector<std::string> filePaths;

 protected:
  template <class T, class... Args>
  friend T* eng::createAutoreleased(Args&&... args);
  MyBaseAdapter() = default;

 private:
  ItemClick itemClick_;
  MyScollView* list_ = nullptr;  // the strip holds the adapter, not the other way round
};

}  // namespace Orla

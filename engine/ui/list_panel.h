#pragma once
// Items stacked one after another (top to bottom, or left to right) with a margin between them.
#include <vector>

#include "ui/scroll_panel.h"

namespace eng {

class ListPanel : public ScrollPanel {
 public:
  // Where items sit across the scrolling direction.
  enum class Gravity { Start, Center, End };

  static ListPanel* create();
  bool init() override;
  WidgetKind kind() const override { return WidgetKind::ListView; }

  void pushBackItem(Node* item);
  void insertItem(Node* item, int index);
  void removeItem(int index);
  void removeAllItems();
  const std::vector<Node*>& getItems() const { return items_; }
  Node* getItem(int index) const;
  int getIndex(const Node* item) const;  // -1 when not an item

  void setItemsMargin(float m);
  float getItemsMargin() const { return margin_; }
  void setGravity(Gravity g);
  // Places the items again (done after every change; call it when an item changed its size).
  void refreshLayout();

  void addChild(Node* child) override { pushBackItem(child); }
  void addChild(Node* child, int /*z*/) override { pushBackItem(child); }
  void addChild(Node* child, int z, int tag) override;
  void addChild(Node* child, int z, const std::string& name) override;
  void setContentSize(const Size& s) override;

 protected:
  ListPanel() = default;
  template <class T, class... Args>
  friend T* createAutoreleased(Args&&... args);
  std::vector<Node*> items_;
  float margin_ = 0;
  Gravity gravity_ = Gravity::Center;
};

}  // namespace eng

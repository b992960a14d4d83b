#pragma once
// The decoration screens' category tabs: a row of editor check boxes inside a node (usually an
// editor scroll view), at most one selected, with a squash wobble on every tap and arrow buttons
// that move the row by one box. A plain value held inside a screen.
#include <functional>
#include <vector>

#include "base/math.h"

namespace eng {
class CheckBox;
class Node;
class ScrollPanel;
}  // namespace eng

class CheckBoxListView {
 public:
  using Callback = std::function<void(eng::CheckBox* box, int index)>;
  static constexpr float kScrollTime = 0.2f;
  static const eng::Color3B kGrey;

  // The boxes call back into this value: it stays where it was made.
  CheckBoxListView() = default;
  CheckBoxListView(const CheckBoxListView&) = delete;
  CheckBoxListView& operator=(const CheckBoxListView&) = delete;

  // Wires every check box of `node`'s subtree; measures the step between boxes once.
  void setContainer(eng::Node* node);
  void preScolll();
  void nextScoll();
  // Selects child `index` without calling back.
  void chooseIndex(int index);
  void resetState();
  void setEnable(bool enable) { enabled_ = enable; }
  bool isEnable() const { return enabled_; }
  void setUserGary(bool grey) { greySelected_ = grey; }

  eng::Node* getContainer() const { return container_; }
  eng::ScrollPanel* getListView() const;
  eng::CheckBox* getSelected() const { return selected_; }
  int getStep() const { return step_; }

  // A different box was chosen.
  Callback selectCallback;
  // The selected box was tapped again.
  Callback unselectCallback;

 private:
  void wire(eng::Node* node);
  void tapped(eng::CheckBox* box);
  // The boxes' siblings: the scroll view's inner children, or the container's own.
  const std::vector<eng::Node*>* boxes() const;
  int indexOf(eng::Node* box) const;
  void select(eng::CheckBox* box);
  void unselect(eng::CheckBox* box);
  void scrollTo(float percent);
  bool vertical() const;
  bool scrolled(float& done, float& range) const;

  eng::Node* container_ = nullptr;  // a node of the screen's own tree
  eng::CheckBox* selected_ = nullptr;
  bool enabled_ = true;
  int step_ = -1;
  bool greySelected_ = false;
};

#pragma once
// Layout rules of scene files: position and size in percent of the parent, docking to its edges.
// The rules live on the node as a component; the pass runs when the caller has sized the root.
#include "core/component.h"
#include "core/node.h"

namespace eng {

class LayoutRule : public Component {
 public:
  static constexpr const char* kName = "LayoutRule";
  static LayoutRule* create();
  bool init() override;

  // Percentages of the parent's size (0..100); negative = not used.
  float percentX = -1, percentY = -1, percentWidth = -1, percentHeight = -1;
  // Edge margins in points; negative = not docked to that edge.
  float left = -1, right = -1, bottom = -1, top = -1;

  // Applies the rules to the owner inside a parent of the given size.
  void applyTo(Node* node, const Size& parentSize) const;

 private:
  template <class T, class... Args>
  friend T* createAutoreleased(Args&&... args);
  LayoutRule() = default;
};

class SceneLayout {
 public:
  // Every descendant of root with rules is placed in its parent, parents first.
  static void apply(Node* root);
  // The rules of a node, null if it has none.
  static LayoutRule* rulesOf(const Node* node);
};

}  // namespace eng

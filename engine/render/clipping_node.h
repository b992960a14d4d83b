#pragma once
// Shows its children only where its stencil node is drawn (alpha above the threshold), or only
// outside it when inverted. Clipping nodes nest. The stencil is positioned in this node's space.
#include "base/ptr.h"
#include "core/node.h"

namespace eng {

class ClippingNode : public Node {
 public:
  static ClippingNode* create();
  static ClippingNode* create(Node* stencil);
  bool init() override;
  ~ClippingNode() override;

  void setStencil(Node* stencil);
  Node* getStencil() const { return stencil_.get(); }
  // 0..1: stencil pixels whose alpha is above it count; 1 (the default) counts the whole shape.
  void setAlphaThreshold(float t) { threshold_ = t; }
  float getAlphaThreshold() const { return threshold_; }
  void setInverted(bool inverted) { inverted_ = inverted; }
  bool isInverted() const { return inverted_; }

  void onEnter() override;
  void onEnterTransitionDidFinish() override;
  void onExitTransitionDidStart() override;
  void onExit() override;
  void visit(DrawContext& ctx, const Affine& parentToWorld, bool parentDirty) override;

 protected:
  template <class T, class... Args>
  friend T* createAutoreleased(Args&&... args);
  ClippingNode() = default;
  Ptr<Node> stencil_;
  float threshold_ = 1.f;
  bool inverted_ = false;
};

}  // namespace eng

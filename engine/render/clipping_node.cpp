/*
 * Draws a node's subtree through the shape of a separate stencil node. visit marks the stencil,
 * switches the context to content, draws the subtree and undoes the marks. The stencil is not in
 * the child list, so the enter and exit methods forward to it by hand, and a running one is
 * stopped before it is let go.
 */
#include "render/clipping_node.h"

#include "render/draw_context.h"

namespace eng {

ClippingNode* ClippingNode::create() { return createAutoreleased<ClippingNode>(); }

ClippingNode* ClippingNode::create(Node* stencil) {
  ClippingNode* c = create();
  if (c) c->setStencil(stencil);
  return c;
}

bool ClippingNode::init() { return Node::init(); }

ClippingNode::~ClippingNode() {
  if (stencil_ && stencil_->isRunning()) {
    stencil_->onExitTransitionDidStart();
    stencil_->onExit();
  }
}

void ClippingNode::setStencil(Node* stencil) {
  if (stencil_.get() == stencil) return;
  if (stencil_ && stencil_->isRunning()) {
    stencil_->onExitTransitionDidStart();
    stencil_->onExit();
  }
  stencil_ = stencil;
  // The stencil is no child, but it runs (actions, timers) while this node does.
  if (stencil_ && isRunning()) {
    stencil_->onEnter();
    stencil_->onEnterTransitionDidFinish();
  }
}

void ClippingNode::onEnter() {
  Node::onEnter();
  if (stencil_) stencil_->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
  Node::onEnterTransitionDidFinish();
  if (stencil_) stencil_->onEnterTransitionDidFinish();
}

// Exits run in the reverse order of enters: the stencil first, then the node.
void ClippingNode::onExitTransitionDidStart() {
  if (stencil_) stencil_->onExitTransitionDidStart();
  Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
  if (stencil_) stencil_->onExit();
  Node::onExit();
}

void ClippingNode::visit(DrawContext& ctx, const Affine& parentToWorld, bool parentDirty) {
  if (!isVisible()) return;
  if (!stencil_ || !stencil_->isVisible()) {
    // Nothing marks the stencil: everything is outside it.
    if (inverted_) Node::visit(ctx, parentToWorld, parentDirty);
    return;
  }
  Affine world = parentToWorld * getNodeToParentTransform();
  ClipScope scope;
  ctx.beginClip(scope, threshold_);
  // Passed as dirty whatever parentDirty says, with the world transform just computed here.
  stencil_->visit(ctx, world, true);
  ctx.clipContent(scope, inverted_);
  // Takes the parent's transform; `world` would apply this node's own transform twice.
  Node::visit(ctx, parentToWorld, parentDirty);
  ctx.endClip(scope);
}

}  // namespace eng

#include "frame_resize.h"

#include <cmath>
#include <vector>

#include "core/engine.h"
#include "core/node.h"
#include "core/scene.h"
#include "render/frame_renderer.h"
#include "scenefile/scene_layout.h"
#include "ui/widget.h"

namespace host {

namespace {

bool near(float a, float b) { return std::fabs(a - b) < 0.5f; }

// The anchor as placing sees it.
eng::Vec2 anchorOf(const eng::Node* node) {
  return node->isIgnoreAnchorPointForPosition() ? eng::Vec2() : node->getAnchorPoint();
}

// Whether the node covers the whole area from its parent's origin.
bool covers(const eng::Node* node, eng::Size area) {
  eng::Size s = node->getContentSize();
  if (!near(s.width, area.width) || !near(s.height, area.height)) return false;
  if (!near(node->getScaleX(), 1) || !near(node->getScaleY(), 1)) return false;
  eng::Vec2 anchor = anchorOf(node);
  eng::Vec2 corner = node->getPosition() - eng::Vec2(anchor.x * s.width, anchor.y * s.height);
  return near(corner.x, 0) && near(corner.y, 0);
}

// Where the rules place the node's anchor in a parent of the given size; an axis the rules leave
// free is placed at the parent's centre.
eng::Vec2 rulePlace(const eng::Node* node, const eng::LayoutRule* r, eng::Size parent) {
  eng::Vec2 p(parent.width / 2, parent.height / 2);
  if (!r) return p;
  eng::Vec2 anchor = anchorOf(node);
  float w = node->getContentSize().width * std::fabs(node->getScaleX());
  float h = node->getContentSize().height * std::fabs(node->getScaleY());
  if (r->percentX >= 0) p.x = parent.width * r->percentX / 100.f;
  if (r->percentY >= 0) p.y = parent.height * r->percentY / 100.f;
  if (r->left >= 0) {
    p.x = r->left + anchor.x * w;
  } else if (r->right >= 0) {
    p.x = parent.width - r->right - (1 - anchor.x) * w;
  }
  if (r->bottom >= 0) {
    p.y = r->bottom + anchor.y * h;
  } else if (r->top >= 0) {
    p.y = parent.height - r->top - (1 - anchor.y) * h;
  }
  return p;
}

}  // namespace

void layOutAgain(eng::Node* root, eng::Size from, eng::Size to) {
  if (!root) return;
  // Copy: a resized widget may rearrange its own children while we walk.
  std::vector<eng::Node*> children = root->getChildren();
  for (eng::Node* child : children) {
    eng::LayoutRule* rules = eng::SceneLayout::rulesOf(child);
    if (covers(child, from)) {
      if (rules) {
        rules->applyTo(child, to);
      } else {
        child->setContentSize(to);
        child->setPosition(anchorOf(child).x * to.width,
                           anchorOf(child).y * to.height);  // corner at the origin
      }
      // An area of its own size (the design area on a frame of its shape) keeps its insides.
      if (child->getContentSize() != to) continue;
      // A widget arranges its own insides (the pages of a page view); a plain layer's children are
      // placed as they stand.
      if (dynamic_cast<eng::Widget*>(child)) {
        eng::SceneLayout::apply(child);
      } else {
        layOutAgain(child, from, to);
      }
      continue;
    }
    eng::Size size = child->getContentSize();
    // How far the child stands from its rule's place: moved by the game, it stays moved.
    eng::Vec2 moved = child->getPosition() - rulePlace(child, rules, from);
    if (rules) rules->applyTo(child, to);  // sizes by percent or docking
    child->setPosition(rulePlace(child, rules, to) + moved);
    if (child->getContentSize() != size) eng::SceneLayout::apply(child);
  }
}

bool resizeFrame(int width, int height) {
  auto& renderer = eng::FrameRenderer::get();
  if (width <= 0 || height <= 0) return false;
  if (width == renderer.frameWidth() && height == renderer.frameHeight()) return false;
  auto& engine = eng::Engine::get();
  eng::Size from = engine.getVisibleSize();
  renderer.setFrameSize(width, height);
  if (zorvikFrameResized) zorvikFrameResized();
  eng::Size to = engine.getVisibleSize();
  if (from != to) {
    for (eng::Scene* scene : engine.getScenes()) {
      if (covers(scene, from)) scene->setContentSize(to);
      layOutAgain(scene, from, to);
    }
  }
  renderer.redrawNext();
  return true;
}

}  // namespace host

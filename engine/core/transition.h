#pragma once
// A scene that holds the outgoing and the incoming scene while it plays, then hands over.
// Entering it: the outgoing scene gets onExitTransitionDidStart, the incoming one onEnter; input is
// off. When the time is up it replaces itself by the incoming scene; leaving it gives the outgoing
// scene onExit (and cleanup after a replace) and the incoming one onEnterTransitionDidFinish.
#include <functional>

#include "base/math.h"
#include "core/scene.h"

namespace eng {

class TransitionScene : public Scene {
 public:
  enum class Kind { Fade, PageTurnForward };
  // Fade: out through `color` (first half), then in; PageTurnForward: the outgoing page curls away.
  static TransitionScene* create(Kind kind, float duration, Scene* incoming,
                                 Color3B color = Color3B::black());
  bool initTransition(Kind kind, float duration, Scene* incoming, Color3B color);
  ~TransitionScene() override;

  Kind getKind() const { return kind_; }
  float getDuration() const { return duration_; }
  float getProgress() const;  // 0..1 of the time elapsed
  Scene* getInScene() const { return in_; }
  Scene* getOutScene() const { return out_; }
  Color3B getColor() const { return color_; }

  void onEnter() override;
  void onExit() override;
  void cleanup() override;
  void update(float dt) override;
  // The outgoing scene for the first half, then the incoming one. The frame shows each kind in its
  // own look instead: the renderer draws that (render/transition_drawing.h).
  void visit(DrawContext& ctx, const Affine& parentToWorld, bool parentDirty) override;

  // The engine tells it, when it starts, which scene it actually leaves.
  void adoptOutScene(Scene* s);

 protected:
  template <class T, class... Args>
  friend T* createAutoreleased(Args&&... args);
  TransitionScene() = default;
  void finish();

  Kind kind_ = Kind::Fade;
  float duration_ = 0, elapsed_ = 0;
  Scene* in_ = nullptr;   // retained
  Scene* out_ = nullptr;  // retained
  Color3B color_;
  bool finished_ = false;
  bool cleanupOut_ = true;  // replace cleans the outgoing scene up; push keeps it for a pop
};

}  // namespace eng

#pragma once
// A picture that slides out of a fixed outline: the source (the drink) moves inside a clipping
// node whose stencil is the mask (the glass). Holding resumes the slide, releasing pauses it, and
// the end callback fires once the whole distance has been travelled. The juice eating screen and
// the tray's eating screen drink with it.
#include <functional>
#include <string>

#include "base/ptr.h"
#include "core/node.h"
#include "render/clipping_node.h"
#include "render/sprite.h"

namespace Orla {

enum shde_action_type {
  kHangFromTop = 0,   // the source hangs from its top-left corner
  kStandOnBottom = 1  // the source stands on its bottom-left corner and moves down
};

class ShadeSprite : public eng::Node {
 public:
  static constexpr float kDefaultSpeed = 30;  // points per second
  static constexpr float kStencilThreshold = 0.05f;
  static constexpr int kActionTag = 9876;

  // Null when either picture cannot be loaded.
  static ShadeSprite* create(const std::string& sourcePath, const std::string& maskPath,
                             eng::Vec2 sourcePosition, eng::Vec2 maskPosition, int type);
  static ShadeSprite* create(eng::Sprite* source, eng::Sprite* mask, int type);

  ShadeSprite() = default;
  ~ShadeSprite() override;

  virtual void resumAction();
  virtual bool initSprite(const std::string& sourcePath, const std::string& maskPath,
                          eng::Vec2 sourcePosition, eng::Vec2 maskPosition, int type);
  virtual bool initSprite(eng::Sprite* source, eng::Sprite* mask);
  virtual void endAction();

  void pasuAction();
  void resetScrSprite();
  void setSpeed(float pointsPerSecond) { speed_ = pointsPerSecond; }
  float getSpeed() const { return speed_; }
  void setDistance(float points) { distance_ = points; }
  float getDistance() const { return distance_; }
  void setNewSrc(eng::Sprite* sprite);
  eng::Sprite* getSrcSprite() const { return source_.get(); }
  eng::Sprite* getMaskSprite() const { return mask_.get(); }
  eng::ClippingNode* getClipping() const { return clip_.get(); }
  void drink(float) {}  // drinking is the slide; kept for callers that meter it

  bool isMoving() const { return running_; }
  bool isEnded() const { return ended_; }
  float getStartY() const { return startY_; }
  int getType() const { return type_; }

  std::function<void(ShadeSprite*)> endCallback;

 private:
  bool build(eng::Sprite* source, eng::Sprite* mask, eng::Vec2 sourcePosition, eng::Vec2 maskPosition,
             int type);

  eng::Ptr<eng::Sprite> source_;
  eng::Ptr<eng::Sprite> mask_;
  eng::Ptr<eng::ClippingNode> clip_;
  bool running_ = false;
  bool ended_ = false;
  float speed_ = kDefaultSpeed;
  float distance_ = 0;
  int type_ = kHangFromTop;
  float startY_ = 0;
};

}  // namespace Orla

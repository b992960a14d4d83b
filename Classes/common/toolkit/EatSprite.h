#pragma once
// Food that is eaten by tapping: every tap cuts a bite-shaped hole with a darker rim out of the
// food pictures, throws crumbs and plays a crunch. It can also measure how much of itself is gone.
//
// Two inverted clipping nodes do the cutting. The upper one holds the food pictures and has a
// full-size bite per tap in its stencil; the lower one holds darker copies and a bite at 0.85 per
// tap, so the copies show as a rim around each hole.
//
// With bitesDrawnFoodOnly, a tap bites only where a food picture is drawn: on its opaque pixels and
// not in a hole already bitten. Where holes meet so closely that no food is left near a spot, the rim is
// filled in there too, so an eaten plate shows no specks of rim between the holes.
//
// Use: eng::createAutoreleased<EatSprite>(); addSprite() every food picture; CloneSprite(); add it
// to the screen. Screens that measure with a CheckEatPercent call setCheckEnable(false) first.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/ptr.h"
#include "core/node.h"
#include "events/event_dispatcher.h"
#include "raster/image.h"
#include "render/clipping_node.h"
#include "render/sprite.h"

class EatSprite : public eng::Node {
 public:
  static constexpr float kCheckInterval = 2.0f;  // seconds between self-measurements
  static constexpr float kStencilThreshold = 0.05f;
  static constexpr float kRimScale = 0.85f;  // the lower bite, smaller: the darker rim
  static constexpr float kShade = 0.8f;      // colour factor of the shaded copies
  static constexpr int kUpperZOrder = 3;
  static constexpr int kLowerZOrder = 2;
  static constexpr int kCrumbsZOrder = 15;  // in the eat sprite's parent
  static const char* const kCheckKey;

  EatSprite() = default;
  ~EatSprite() override;

  // Node initialisation, window-sized, anchored and placed at (0, 0); makes the clipping nodes.
  bool init() override;
  // Appends a food picture (a null one is ignored); its position is in this node's space.
  virtual void addSprite(eng::Sprite* sprite);
  // Adds a picture under the food, darkened to 0.8 of its colour.
  virtual void addDownSprite(eng::Sprite* sprite);
  // One self-measurement: the first is the reference, the others are reported to eatCallback.
  virtual void checkEatStatus(float dt);
  // The food is whole again and the reference is taken anew.
  virtual void reset();
  virtual bool getEnable() const { return enabled_; }
  virtual void setEnable(bool enable) { enabled_ = enable; }
  virtual bool getCheckEnable() const { return checkEnabled_; }
  virtual void setCheckEnable(bool enable) { checkEnabled_ = enable; }
  // The finger listener's halves (the engine's touch events carry only the finger).
  virtual void onTouchEnded(eng::Touch* touch);
  virtual bool onTouchBegin(eng::Touch* touch);

  // A darker copy of every food picture, under the food. Call once after the last addSprite.
  void CloneSprite();
  // Whether a food picture is drawn at `local` (this node's space): opaque there and not bitten away.
  bool isFoodAt(eng::Vec2 local) const;
  // 1 - current / reference (undefined before the first measurement).
  float getEatPercentage() const;
  // Pixels whose alpha is above 10 and whose colour is not black.
  static unsigned calcute(const eng::Image& picture);

  void onEnterTransitionDidFinish() override;
  void onExitTransitionDidStart() override;

  const std::vector<eng::Ptr<eng::Sprite>>& getFoodSprites() const { return foodSprites_; }
  eng::Node* getUpperBiteLayer() const { return upperBites_.get(); }
  eng::Node* getLowerBiteLayer() const { return lowerBites_.get(); }
  eng::ClippingNode* getUpperClipping() const { return upperClip_.get(); }
  eng::ClippingNode* getLowerClipping() const { return lowerClip_.get(); }
  eng::TouchListener* getTouchListener() const { return listener_.get(); }
  unsigned getFullCount() const { return fullCount_; }
  unsigned getCurrentCount() const { return currentCount_; }

  std::string bitePicture = "eat.png";
  std::string biteParticle = "biting.plist";
  std::string biteSound = "eat.mp3";  // empty: silent bites
  float biteScale = 1;  // the size of a bite in this sprite's space (a dish drawn small takes bigger bites)
  // Off: a touch anywhere in a food picture's rectangle bites. On: only where isFoodAt() (a dish whose
  // picture has clear parts over other things: the sandwich, the tray).
  bool bitesDrawnFoodOnly = false;
  std::function<void(float eaten)> eatCallback;
  std::function<void()> biteCallback;

 private:
  static eng::Color3B shaded(const eng::Color3B& c);
  void startChecking();
  // The hole masks follow the bites in this node's space, one byte a point, over the food's box.
  bool takesTouchAt(eng::Vec2 world) const;
  void markBite(eng::Vec2 at);
  void fillRimSpecks(const eng::Rect& around);

  // Where the bites cut the food (holes_) and where the darker copy is cut too (rimCut_).
  std::vector<uint8_t> holes_, rimCut_;
  eng::Rect maskBox_;
  float rimWidth_ = 0;
  eng::Ptr<eng::Texture> disc_;  // the stencil of a rim filling

  bool enabled_ = true;
  bool checkEnabled_ = true;
  eng::Ptr<eng::Node> upperBites_;
  eng::Ptr<eng::Node> lowerBites_;
  std::vector<eng::Ptr<eng::Sprite>> foodSprites_;
  eng::Ptr<eng::TouchListener> listener_;
  unsigned fullCount_ = 0;
  unsigned currentCount_ = 0;
  eng::Ptr<eng::ClippingNode> upperClip_;
  eng::Ptr<eng::ClippingNode> lowerClip_;
};

#pragma once
// The salad's dressing screen. The bowl arrives and thirty pieces of the picked ingredients rain
// into it and settle against the bowl wall; then oil, salt, garlic and basil are dragged over the
// bowl and poured (any order), the lemon is squeezed with a tap and the pepper shaken over the
// bowl for five seconds of real shaking. Then the spoon stirs the salad (seven seconds of stirring
// inside the bowl), the bowl's contents are saved as the dish's picture and the eating screen
// follows. Next (from 5.5 s) skips the rest of the dressing; with nothing poured there is nothing
// to stir and the salad is finished at once.
#include <string>
#include <vector>

#include "base/ptr.h"
#include "common/ads/AdvertFreeze.h"
#include "common/framework/IdleHint.h"
#include "common/toolkit/BaseMakeLayer.h"
#include "events/event_dispatcher.h"

namespace eng {
class ClippingNode;
class Scene;
class Sprite;
}  // namespace eng
class TouchMoveComponent;
class TouchNodeComponent;

class SaladAddIngredients : public BaseMakeLayer {
  DYN_DECLARE_CLASS(SaladAddIngredients)

  static constexpr const char* kSceneFile = "Salad/AddIngredients.csb";
  static constexpr const char* kPieceFolder = "Salad/fruitInbowl/";
  static constexpr const char* kBowlMask = "PNG/salad/3/bowmask.png";
  static constexpr const char* kSqueezedLemon = "PNG/salad/3/lenmon1.png";
  static constexpr const char* kPepperFrame1 = "PNG/salad/3/papper0_1.png";
  static constexpr const char* kPepperFrame2 = "PNG/salad/3/papper0_2.png";
  static constexpr const char* kFlyInSound = "sound/general/ingredients_fly_in.mp3";
  static constexpr const char* kCondimentSound = "sound/ingredients_fly_in.mp3";
  static constexpr const char* kSpillSound = "sound/Spill corn kernal.mp3";
  static constexpr const char* kEatScreen = "SaladEatLayer";
  static constexpr const char* kModuleName = "Salad";  // the dish, and the name of its picture
  static constexpr const char* kPieceName = "piece";   // every piece in the bowl, for scripts
  static constexpr int kPieceCount = 30;
  static constexpr int kMaxVariants = 8;
  static constexpr float kFillDelay = 1.25f;
  static constexpr float kNextDelay = 5.5f;
  static constexpr float kCondimentGap = 0.45f;  // between the condiments flying in
  static constexpr float kCondimentIn = 1.25f;
  static constexpr float kLemonTime = 1.5f;  // the squeeze, before the pepper
  static constexpr float kPepperSeconds = 5.f;
  static constexpr float kStirSeconds = 7.f;
  static const std::vector<std::string> kCondiments;  // "oil", "salt", "garlic", "basil"

  static SaladAddIngredients* create();
  ~SaladAddIngredients() override;
  // A scene with a physics world, which the falling pieces need.
  static eng::Scene* createScene();

  bool init() override;
  void onEnterTransitionDidFinish() override;
  void onExit() override;

  void showFallThing();
  void moveToTarget(VexComponent* sender, OperateListner* listener) override;
  void startFall(VexComponent* sender, OperateListner* listener) override;
  void fallEnd(VexComponent* sender, OperateListner* listener) override;
  void showLemon();
  void showPepper();
  void touchEnd(eng::Widget* widget) override;
  virtual void showMixSpoon();
  virtual void endAllStep();

  // The time after which piece `index` (0..29) is made: six waves of five, 0.05 s apart in a wave.
  static float pieceDelay(int index);
  // The picked ingredient piece `index` shows: the picks take turns; empty without picks.
  static std::string pieceIngredient(int index, const std::vector<std::string>& picks);
  // How many piece scenes "Salad/fruitInbowl/<name>/<k>.csb" exist (k < 8, counted from 0).
  static int countVariants(const std::string& name);
  // The circle radius of a piece body for a picture of `size`: 0.2 of its diagonal, at least 25.
  static float pieceRadius(eng::Size size);

  bool getPoured() const { return poured_; }
  eng::ClippingNode* getBowlClipping() const { return bowlClipping_.get(); }
  const std::vector<eng::Ptr<eng::Sprite>>& getPieces() const { return pieces_; }
  const std::vector<std::string>& getPieceNames() const { return pieceNames_; }
  TouchNodeComponent* getLemonTap() const { return lemonTap_.get(); }
  TouchMoveComponent* getPepperDrag() const { return pepperDrag_.get(); }
  TouchMoveComponent* getSpoonMove() const { return spoonMove_.get(); }
  bool isFinishing() const { return finishing_; }
  IdleHint* getIdleHint() const { return hint_.get(); }

 protected:
  SaladAddIngredients() = default;

 private:
  void fillBowl();
  void makeBowlWall();
  void makePiece(int index);
  void settlePieces();
  void showDragHint();
  void hintNextCondiment();
  void onLemonTap();
  void preparePepper();
  void shakePepper();
  void restPepper();
  void pepperDone();
  void armStirring();
  void stirTo(bool inBowl);
  void pauseStirring();
  void stirringDone();
  void saveSalad();
  void leave();

  bool poured_ = false;
  bool pepperFinished_ = false;
  bool finishing_ = false;
  bool spoonShown_ = false;
  bool skipped_ = false;  // Next was pressed: nothing of the dressing comes any more
  eng::Ptr<eng::ClippingNode> bowlClipping_;
  std::vector<eng::Ptr<eng::Sprite>> pieces_;
  std::vector<std::string> pieceNames_;  // the ingredient of each piece, same order
  std::vector<int> stillChecks_;         // how many looks in a row each piece has been still
  std::vector<eng::Vec2> lastSeen_;      // where each piece was at the last look
  eng::Ptr<TouchNodeComponent> lemonTap_;
  eng::Ptr<TouchMoveComponent> pepperDrag_;
  eng::Ptr<TouchMoveComponent> spoonMove_;
  AdvertFreeze advertFreeze_;
  std::vector<std::string> pouredThings_;  // the condiments poured so far
  eng::Ptr<IdleHint> hint_;
};

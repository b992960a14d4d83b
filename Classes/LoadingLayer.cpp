/*
 * Plays a title animation as a chain of callbacks and leaves for the home screen on a separate
 * timer. init starts the tent, which hands on to the girl and then to the foods; a missing tent or
 * girl passes the turn straight on. The timer calls enCallBack, which swaps the screen and
 * installs static handlers that outlast this layer. Those handlers lead through a dialog and the
 * advert gate to goHome.
 */
#include "LoadingLayer.h"

#include <new>
#include <string>

#include "HomeLayer.h"
#include "MainScene.h"
#include "RegistHelp.h"
#include "actions/actions.h"
#include "base/log.h"
#include "common/ads/ParentalGate.h"
#include "common/ads/Vex_adLoadingLayer.h"
#include "common/framework/ActionHelper.h"
#include "common/framework/MyDialog.h"
#include "common/framework/SoundPlayer.h"
#include "core/engine.h"
#include "text/translation.h"

REGIST_SCREEN(LoadingLayer)

const char* const LoadingLayer::kSceneFile = "loading_android/LoadingScene.csb";
const char* const LoadingLayer::kStartOverText = N_("Do you want to start over with a new game?");

namespace {
const char* const kFlyInSound = "sound/general/ingredients_fly_in.mp3";
const char* const kPopSound = "sound/general/loading_3.mp3";
// showFood adds a digit from 0 to 2 to each name, giving node names such as "donut0", and its
// outer loop counts on exactly three entries here.
const char* const kFoodGroups[] = {"donut", "BBQ", "cupcake"};
constexpr float kGroupGap = 1.2f;  // seconds between two food groups
constexpr float kItemGap = 0.4f;   // seconds between two foods of a group

// The slow jelly wobble of a food that has just popped in.
eng::FiniteAction* foodWobble() {
  // Width and height are squeezed in turn, each time less and for a shorter time, so the wobble
  // dies away in about 0.46 s.
  return eng::sequence({eng::scaleTo(0.104f, 1.0f, 0.9f), eng::scaleTo(0.088f, 0.92f, 1.0f),
                        eng::scaleTo(0.08f, 1.0f, 0.96f), eng::scaleTo(0.072f, 0.98f, 1.0f),
                        eng::scaleTo(0.064f, 1.0f, 0.99f), eng::scaleTo(0.056f, 0.99f, 1.0f)});
}

// The two moves cancel out, so the food does not drift however often the 1.8 s cycle repeats.
eng::Action* floatForever() {
  return eng::repeatForever(
      eng::sequence({eng::moveBy(0.9f, eng::Vec2(0, 10)), eng::moveBy(0.9f, eng::Vec2(0, -10))}));
}
}  // namespace

LoadingLayer* LoadingLayer::create() { return eng::createAutoreleased<LoadingLayer>(); }

bool LoadingLayer::init() {
  if (!BaseStepLayer::init()) return false;
  // A failed load is only logged: init still succeeds, and the timer takes the player on to the
  // home screen.
  if (!loadStudioLayer(kSceneFile)) ENG_LOGW("LoadingLayer: %s could not be loaded", kSceneFile);
  if (studioLayer_) {
    // The loading bar belongs to the advert gate, which shows the same card.
    if (eng::Node* options = studioLayer_->getNodeByName("optionlayer")) {
      for (eng::Node* child : options->getChildren()) child->setVisible(false);
    }
    tent_ = studioLayer_->getNodeByName("tent");
  }
  showTent();
  // A timer of this screen: it runs once the screen is shown, whatever the animation does.
  scheduleOnce([this](float) { enCallBack(); }, kShowSeconds, "loading.leave");
  return true;
}

void LoadingLayer::showTent() {
  if (!tent_) {
    showGirl();
    return;
  }
  // Only the height starts at zero. The back ease carries it a little past full size before it
  // settles.
  tent_->setScale(1, 0);
  tent_->setVisible(true);
  tent_->runAction(
      eng::sequence({eng::easeBackOut(eng::scaleTo(0.5f, 1.0f)), eng::call([this] { showGirl(); })}));
}

void LoadingLayer::showGirl() {
  SoundPlayer::getInstance()->playEffect(kFlyInSound);
  eng::Node* girl = studioLayer_ ? studioLayer_->getNodeByName("girl") : nullptr;
  if (!girl) {
    showFood("");
    return;
  }
  girl->setVisible(true);
  // The resting place is read before the girl is moved aside, because the jump has to end there.
  eng::Vec2 p = girl->getPosition();
  girl->setPosition(p + eng::Vec2(200, 60));
  girl->setScale(0.4f);
  girl->runAction(eng::group({
      eng::jumpTo(0.8f, p, 200, 1),
      eng::sequence(
          {eng::scaleTo(0.8f, 1.0f), ActionHelper::getScaleBtnAction(), eng::call([this] { showFood(""); })}),
  }));
}

void LoadingLayer::showFood(const std::string& /*text*/) {
  if (!studioLayer_) return;
  // The delayed groups run on this layer, which also holds the studio layer, so they can work with
  // the plain pointer.
  StudioLayer* studio = studioLayer_.get();
  // Groups start at 0, 1.2 and 2.4 s. Within a group the third food waits 2 x 0.4 = 0.8 s and
  // grows for 0.35 + 0.3 = 0.65 s, so the very last one is full size 3.85 s after this call.
  for (int g = 0; g < 3; ++g) {
    std::string group = kFoodGroups[g];
    auto popGroup = [studio, group] {
      for (int j = 0; j < 3; ++j) {
        eng::Node* food = studio->getNodeByName(group + std::to_string(j));
        if (!food) continue;
        food->setVisible(true);
        food->setScale(0);
        // Only the third food plays the sound and goes on floating; the other two pass null in
        // those places of the sequence.
        bool last = j == 2;
        food->runAction(eng::sequence({
            eng::delay(j * kItemGap),
            eng::scaleTo(0.35f + 0.15f * j, 1.0f),
            last ? eng::call([] { SoundPlayer::getInstance()->playEffect(kPopSound); }) : nullptr,
            foodWobble(),
            last ? eng::call([food] { food->runAction(floatForever()); }) : nullptr,
        }));
      }
    };
    if (g == 0) {
      popGroup();
    } else {
      ActionHelper::delayFunc(g * kGroupGap, this, popGroup);
    }
  }
  if (eng::Node* logo = studio->getNodeByName("logo")) {
    logo->setVisible(true);
    logo->setOpacity(0);
    logo->runAction(eng::fadeIn(0.5f));
  }
}

void LoadingLayer::enCallBack() {
  MainScene::replaceScreen(HomeLayer::create(), MainScene::Transition::PageTurn, MainScene::kPageTurnShort);
  installGlobalHandlers();
}

void LoadingLayer::installGlobalHandlers() {
  // These handlers are static and capture nothing, so they keep working after the title layer is
  // gone.
  BaseStepLayer::insertBtnClick(
      "btn_more", [](eng::Widget*) { ParentalGate::ask([] { ToviSystemFunction().showMoreGame(); }); });
  BaseStepLayer::insertBtnClick("btn_home", [](eng::Widget*) { showStartOverDialog(); });
  BaseStepLayer::keyBack = [] {
    showStartOverDialog();
    return true;
  };
}

void LoadingLayer::showStartOverDialog() {
  eng::Scene* running = eng::Engine::get().getRunningScene();
  // With no running scene there is nothing to hang the question on, and the request is dropped.
  MyDialog* dialog = running ? MyDialog::create(kStartOverText, MyDialog::twoBtnPath) : nullptr;
  if (!dialog) return;
  dialog->callback = [](MyDialog*, int result) {
    if (result != MyDialog::kConfirmed) return;
    // No gate while a full-screen advert is up: the question was answered for nothing then.
    Vex_adLoadingLayer::moveOnThroughGate([] { goHome(); });
  };
  running->addChild(dialog);
}

void LoadingLayer::goHome() {
  // Scenes stacked above the root are dropped first, so none of them is left under the new home
  // screen.
  eng::Engine::get().popToRootScene();
  MainScene::replaceScreen(HomeLayer::create(), MainScene::Transition::PageTurn, MainScene::kPageTurnShort);
}

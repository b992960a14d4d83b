/*
 * Builds the gate's loading card and opens the gate over the running scene. moveOnThroughGate
 * stores the continuation and calls openGate, which leaves the creation to an action on the scene;
 * when that action runs, showLoading creates the layer or reuses the one on screen and asks for an
 * advert. The card is decoration: each step that uses it copes with a missing scene file or node,
 * so the gate still works without it.
 */
#include "common/ads/Vex_adLoadingLayer.h"

#include <new>
#include <string>

#include "actions/actions.h"
#include "common/ads/AdsManager.h"
#include "common/framework/StudioLayer.h"
#include "core/engine.h"
#include "ui/loading_bar.h"

namespace {
const char* const kSceneFile = "loading_android/LoadingScene.csb";
const char* const kFoodGroups[] = {"donut", "BBQ", "cupcake"};

// Uniform scale so that the picture covers the visible area: height first, then width.
void coverVisibleSize(eng::Node* bg) {
  if (!bg) return;
  eng::Size visible = eng::Engine::get().getVisibleSize();
  const eng::Size& size = bg->getContentSize();
  if (size.height > 0 && size.height < visible.height) bg->setScale(visible.height / size.height);
  if (size.width > 0 && size.width < visible.width) bg->setScale(visible.width / size.width);
}

// Up 10 and down 10 in 0.9 s each, so a round of 1.8 s ends where it began and the food does not
// drift.
eng::Action* floatForever() {
  return eng::repeatForever(
      eng::sequence({eng::moveBy(0.9f, eng::Vec2(0, 10)), eng::moveBy(0.9f, eng::Vec2(0, -10))}));
}
}  // namespace

Vex_adLoadingLayer* Vex_adLoadingLayer::create() { return eng::createAutoreleased<Vex_adLoadingLayer>(); }

bool Vex_adLoadingLayer::init() {
  if (!AdLoadingLayerBase::init()) return false;
  // Has to be set before fillLoadingBar, which divides this time into the bar's steps.
  maxWait_ = kMaxWait;
  minWait_ = 0.0f;
  studio_ = StudioLayer::create(kSceneFile);
  if (studio_) addChild(studio_.get());
  showWholeCard();
  floatBigFoods();
  if (studio_) coverVisibleSize(studio_->getNodeByName("bg"));
  fillLoadingBar();
  return true;
}

// The loading screen builds the card up piece by piece; the gate shows it complete at once.
void Vex_adLoadingLayer::showWholeCard() {
  if (!studio_) return;
  for (const char* name : {"tent", "girl", "logo"}) {
    if (eng::Node* node = studio_->getNodeByName(name)) node->setVisible(true);
  }
  for (const char* group : kFoodGroups) {
    for (int j = 0; j < 3; ++j) {
      if (eng::Node* food = studio_->getNodeByName(group + std::to_string(j))) food->setVisible(true);
    }
  }
}

void Vex_adLoadingLayer::floatBigFoods() {
  if (!studio_) return;
  for (int g = 0; g < 3; ++g) {
    // Only picture 2 of each group floats. The starts are 0, 0.4 and 0.8 s apart from the first,
    // so the three do not move in step.
    eng::Node* food = studio_->getNodeByName(std::string(kFoodGroups[g]) + "2");
    if (!food) continue;
    eng::Action* wait =
        eng::sequence({eng::delay(g * 0.4f), eng::call([food] { food->runAction(floatForever()); })});
    food->runAction(wait);
  }
}

// The bar fills over the longest wait, so the card never looks stuck.
void Vex_adLoadingLayer::fillLoadingBar() {
  auto* bar = studio_ ? studio_->getNodeByName<eng::LoadingBar>("loading_bar") : nullptr;
  if (!bar) return;
  bar->setPercent(0);
  const int steps = 30;
  // With maxWait_ at 3 s, a step is 0.1 s and adds a thirtieth of the bar, so it is full after 3
  // s.
  float step = maxWait_ / steps;
  bar->runAction(eng::repeat(eng::sequence({eng::delay(step), eng::call([bar] {
                                              bar->setPercent(bar->getPercent() + 100.f / 30);
                                            })}),
                             steps));
}

bool Vex_adLoadingLayer::moveOnThroughGate(std::function<void()> next, WhenNoGate whenNoGate) {
  // Stored before the gate is asked for, because Keep relies on it being there even when openGate
  // returns false: the gate already up picks it up from this one slot.
  AdLoadingLayerBase::loadingDoneCallback = std::move(next);
  if (openGate()) return true;
  if (whenNoGate == WhenNoGate::Drop) AdLoadingLayerBase::loadingDoneCallback = nullptr;
  return false;
}

bool Vex_adLoadingLayer::openGate() {
  if (AdsManager::getInstance()->isFullScreenShowing()) return false;
  eng::Scene* running = eng::Engine::get().getRunningScene();
  if (!running) return false;
  // showLoading only returns a function. The null parent is resolved when the action runs, so the
  // gate goes on the scene running then; false asks for an interstitial.
  eng::Action* open = eng::call(AdLoadingLayerBase::showLoading<Vex_adLoadingLayer>(false, nullptr, 9999));
  // Recorded as pending before it starts; the function clears the record as its last step, once
  // the gate has been handled.
  setPendingShowAction(open);
  running->runAction(open);
  return true;
}

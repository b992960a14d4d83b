/*
 * Takes a screen through its stay on stage. init picks the prompt; onEnter fits the background and
 * hides the entry buttons and btn_more; onEnterTransitionDidFinish then connects the back key and
 * the button callback and starts the slides and the Next pulse. The steps look their nodes up by
 * name in studioLayer_ and skip a name the scene lacks, so a scene may leave parts out. Button
 * releases arrive in routeButton, which tries the static clickBtns table, shared by all screens,
 * before the virtual touchEnd.
 */
#include "common/framework/BaseStepLayer.h"

#include <algorithm>

#include "actions/actions.h"
#include "common/framework/ActionHelper.h"
#include "common/framework/KeyBackEvent.h"
#include "common/framework/NodeTreeHelper.h"
#include "common/framework/SoundPlayer.h"
#include "core/engine.h"
#include "platform/file_utils.h"
#include "render/sprite.h"
#include "render/sprite_frame.h"
#include "render/texture_cache.h"
#include "ui/image_widget.h"
#include "ui/nine_slice.h"

std::function<bool()> BaseStepLayer::keyBack;
// A null pointer is in place before any dynamic initialization runs, so insertBtnClick also works
// from another file's static initializer, when a map object here might not be constructed yet.
std::map<std::string, BaseStepLayer::BtnHandler>* BaseStepLayer::clickBtns = nullptr;

namespace {
const char* const kPromptPicture = "hand.png";
const char* const kHDOverlayName = "hd_overlay";
constexpr float kHDFrameSide = 2048;

// The texture a sprite or an image widget shows, or null.
eng::Texture* textureOf(eng::Node* node) {
  if (auto* sprite = dynamic_cast<eng::Sprite*>(node)) return sprite->getTexture();
  if (auto* image = dynamic_cast<eng::ImageWidget*>(node)) {
    // An image widget holds its texture two steps down, in the frame of its renderer, and either
    // step may be missing.
    eng::NineSlice* renderer = image->getRenderer();
    eng::SpriteFrame* frame = renderer ? renderer->getSpriteFrame() : nullptr;
    return frame ? frame->getTexture() : nullptr;
  }
  return nullptr;
}
}  // namespace

bool BaseStepLayer::init() {
  if (!eng::Layer::init()) return false;
  eng::Node* finger = studioLayer_ ? studioLayer_->getNodeByName("finger") : nullptr;
  if (finger) {
    prompt_ = finger;
  } else {
    eng::Sprite* hand = eng::Sprite::create(kPromptPicture);
    if (!hand) hand = eng::Sprite::create();  // a missing picture leaves an invisible prompt
    if (hand) {
      hand->setVisible(false);
      addChild(hand, kPromptZOrder);
    }
    prompt_ = hand;
  }
  return true;
}

BaseStepLayer::~BaseStepLayer() {
  if (loopSoundId_ != -1) {
    SoundPlayer::getInstance()->stopEffectLoop(loopSoundId_);
    loopSoundId_ = -1;
  }
}

StudioLayer* BaseStepLayer::loadStudioLayer(const std::string& path) {
  StudioLayer* layer = StudioLayer::create(path);
  if (!layer) return nullptr;
  // The earlier scene goes only once the new one exists, so a failed load leaves the screen as it
  // was.
  if (studioLayer_) studioLayer_->removeFromParent();
  addChild(layer);
  studioLayer_ = layer;
  return layer;
}

bool BaseStepLayer::onBack() { return keyBack ? keyBack() : false; }

void BaseStepLayer::bobPromptAt(eng::Vec2 at) {
  if (!prompt_ || !prompt_->getParent()) return;
  prompt_->stopAllActions();
  // setPosition takes coordinates of the prompt's parent, which may be a scaled or shifted scene
  // node, so the world point is converted first.
  prompt_->setPosition(prompt_->getParent()->convertToNodeSpace(at));
  prompt_->runAction(ActionHelper::createUpDownPrompt());
  prompt_->setVisible(true);
}

void BaseStepLayer::stopPrompt() {
  if (!prompt_) return;
  // The actions stop before the resets below, as a hint cut off midway leaves its last opacity and
  // rotation behind. The position stays where the hint ended.
  prompt_->stopAllActions();
  prompt_->setVisible(false);
  prompt_->setOpacity(255);
  prompt_->setRotation(0);
}

void BaseStepLayer::insertBtnClick(const std::string& name, BtnHandler handler) {
  // Keeping empty handlers out of the table lets routeButton call whatever it finds there without
  // a test; calling an empty std::function throws.
  if (!handler) return;
  if (!clickBtns) clickBtns = new std::map<std::string, BtnHandler>();  // lives for the whole run
  (*clickBtns)[name] = std::move(handler);
}

void BaseStepLayer::changeHDPic(const std::string& nodeName, const std::string& suffix) {
  eng::Size frame = eng::Engine::get().getFrameSize();
  if (std::max(frame.width, frame.height) < kHDFrameSide || !studioLayer_) return;
  eng::Node* node = studioLayer_->getNodeByName(nodeName);
  if (!node || node->getChildByName(kHDOverlayName)) return;  // re-entering keeps the one overlay
  std::string path = eng::TextureCache::get().pathOf(textureOf(node));
  size_t dot = path.rfind('.');
  if (path.empty() || dot == std::string::npos) return;
  // The suffix goes in front of the last dot: "pics/bg.png" with "_h" becomes "pics/bg_h.png".
  std::string hd = path.substr(0, dot) + suffix + path.substr(dot);
  if (!eng::FileUtils::get().isFileExist(hd)) return;
  eng::Sprite* overlay = eng::Sprite::create(hd);
  if (!overlay) return;
  overlay->setName(kHDOverlayName);
  // At half scale a picture with twice the pixels on each side covers the same area as the
  // original, and the position below centres it on the node.
  overlay->setScale(0.5f);
  overlay->setPosition(node->getContentSize().toVec2() * 0.5f);
  node->addChild(overlay);
}

// --- entering -------------------------------------------------------------------------------

eng::Node* BaseStepLayer::node(const std::string& name) const {
  return studioLayer_ ? studioLayer_->getNodeByName(name) : nullptr;
}

void BaseStepLayer::holdInput(bool held) {
  // The dispatcher counts holds, so a repeated call must not reach it: two holdInput(true) calls
  // take one hold, and a single holdInput(false) gives it back.
  if (held == holdingInput_) return;
  holdingInput_ = held;
  auto& events = eng::Engine::get().eventDispatcher();
  held ? events.holdInput() : events.releaseInput();
}

void BaseStepLayer::onExit() {
  holdInput(false);  // a screen that leaves mid-animation never keeps input from the next one
  eng::Layer::onExit();
}

void BaseStepLayer::onEnter() {
  eng::Layer::onEnter();
  changeHDPic("bg", "_h");
  if (!studioLayer_) return;
  fitBackground();
  for (const std::string& name : entryButtons_) {
    if (eng::Node* button = studioLayer_->getNodeByName(name)) button->setVisible(false);
  }
  if (eng::Node* more = studioLayer_->getNodeByName("btn_more")) more->setVisible(false);
}

void BaseStepLayer::fitBackground() {
  eng::Node* bg = studioLayer_->getNodeByName("bg");
  if (!bg) return;
  eng::Size visible = eng::Engine::get().getVisibleSize();
  eng::Size size = bg->getContentSize();
  // Worked out from scale 1 each time: after a frame change a picture that had to grow for a very
  // wide or tall frame shrinks back.
  float scale = 1;
  // The tests for a size above 0 keep an empty node from causing a division by zero. A picture
  // 1000 wide in a visible width of 1200 gets scale 1.2; one at least as large as the visible area
  // stays at 1.
  if (size.height > 0 && size.height < visible.height) scale = visible.height / size.height;
  // The width test comes second and replaces the first scale.
  if (size.width > 0 && size.width < visible.width) scale = visible.width / size.width;
  bg->setScale(scale);
}

void BaseStepLayer::onEnterTransitionDidFinish() {
  eng::Layer::onEnterTransitionDidFinish();
  eng::TextureCache::get().removeUnused();  // the previous screen's pictures
  // This method can run again when the screen comes back, and a second listener would ask onBack
  // twice for one press.
  if (!backRegistered_) {
    backRegistered_ = true;
    KeyBackEvent::getInstance()->addBackEvent([this] { return onBack(); }, this);
  }
  if (!studioLayer_) return;
  // A callback that is already set stays, so a screen can install its own routing beforehand.
  if (!studioLayer_->btnCallback) {
    studioLayer_->btnCallback = [this](eng::Widget* widget) { routeButton(widget); };
  }
  slideInEntryButtons();
  animateNextButton();
}

void BaseStepLayer::slideInEntryButtons() {
  float half = eng::Engine::get().getVisibleSize().width / 2;
  float wait = 0;
  for (const std::string& name : entryButtons_) {
    eng::Node* button = studioLayer_->getNodeByName(name);
    if (!button) continue;
    // The resting place is read now, before the slide moves the button away from it.
    eng::Vec2 target = button->getPosition();
    float worldX = NodeTreeHelper::getWorldPosition(button).x;
    // Each button comes in from the nearer side. With a visible width of 960, one at x 480 enters
    // from the left and one at 481 from the right.
    int direction = worldX <= half ? ActionHelper::Left : ActionHelper::Right;
    auto slide = [button, target, direction] {
      ActionHelper::showBackInOut(button, target, direction, nullptr, kEntryButtonTime);
      // Shown only after showBackInOut has put it outside the edge; the other way round it could
      // flash at its resting place.
      button->setVisible(true);
    };
    if (wait <= 0) {
      slide();
    } else {
      ActionHelper::delayFunc(wait, button, slide);
    }
    // Starts are staggered at 0, 0.15 and 0.3 s, so the 1.1 s slides overlap. A name missing from
    // the scene skips this line and leaves no gap.
    wait += kEntryButtonGap;
  }
}

void BaseStepLayer::animateNextButton() {
  if (eng::Node* light = studioLayer_->getNodeByName("btn_next_light")) {
    light->stopAllActions();
    light->runAction(eng::repeatForever(eng::rotateBy(1.0f, 90)));
  }
  if (eng::Node* next = studioLayer_->getNodeByName("btn_next")) {
    // Without the stop, each return to the screen would add another endless pulse. The resets undo
    // a pulse cut off midway, which would otherwise leave the button slightly enlarged.
    next->stopAllActions();
    next->setRotation(0);
    next->setScale(1);
    // The ease spans both scalings as one stretch of 1.15 s, so the growth is quick and the return
    // settles slowly. With the 2 s pause a round lasts 3.15 s.
    eng::FiniteAction* pulse =
        eng::easeExpoOut(eng::sequence({eng::scaleTo(0.65f, 1.1f), eng::scaleTo(0.5f, 1.0f)}));
    next->runAction(eng::repeatForever(eng::sequence({eng::delay(2.0f), pulse})));
  }
}

void BaseStepLayer::routeButton(eng::Widget* widget) {
  if (!widget) return;
  if (clickBtns) {
    auto it = clickBtns->find(widget->getName());
    if (it != clickBtns->end()) {
      BtnHandler handler = it->second;  // the handler may change the table
      handler(widget);
      return;
    }
  }
  touchEnd(widget);
}

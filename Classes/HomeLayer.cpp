/*
 * Plays the home screen's timed entrance, keeps the two volume switches in step with the player,
 * and passes Play on through the advert gate. init hides the animated parts, and the end of the
 * screen transition starts a chain in which showGirl is followed by showLogo and that by showPlay.
 * The switches have no state of their own: they read the volumes from SoundPlayer. Every step
 * looks its node up by name and does without it when the scene lacks it.
 */
#include "HomeLayer.h"

#include <new>

#include "RegistHelp.h"
#include "actions/actions.h"
#include "audio/audio_engine.h"
#include "base/log.h"
#include "common/ads/AdLoadingLayerBase.h"
#include "common/ads/AdsManager.h"
#include "common/ads/AdsType.h"
#include "common/ads/Vex_adLoadingLayer.h"
#include "common/framework/ActionHelper.h"
#include "common/framework/SoundPlayer.h"
#include "core/engine.h"
#include "events/event_dispatcher.h"
#include "ui/button.h"

REGIST_SCREEN(HomeLayer)

namespace {
const char* const kFlyInSound = "sound/general/ingredients_fly_in.mp3";
const char* const kLogoSound = "sound/general/award stick_in.mp3";
// The girl, the logo and Play are made visible again by their own entrance steps; nothing in this
// class shows the other two.
const char* const kHidden[] = {"logo", "btn_play", "btn_more", "girl", "btn_shop"};
// Where the girl starts, off the right edge.
const eng::Vec2 kGirlStart(932.9f, 528.85f);
const eng::Vec2 kLogoOffset(400, 150);

// The two moves cancel out, +10 then -10, so the node bobs around its place without drifting
// however long it runs.
eng::Action* floatForever() {
  return eng::repeatForever(
      eng::sequence({eng::moveBy(0.9f, eng::Vec2(0, 10)), eng::moveBy(0.9f, eng::Vec2(0, -10))}));
}
}  // namespace

HomeLayer* HomeLayer::create() { return eng::createAutoreleased<HomeLayer>(); }

bool HomeLayer::init() {
  if (!BaseHomeLayer::init()) return false;
  nextScreen_ = "ChooseLayer";
  // A failed load does not fail init: the screen still opens, and the later steps test
  // studioLayer_ before using it.
  if (!loadStudioLayer(kSceneFile)) ENG_LOGW("HomeLayer: %s could not be loaded", kSceneFile);
  if (studioLayer_) {
    for (const char* name : kHidden) {
      if (eng::Node* node = studioLayer_->getNodeByName(name)) node->setVisible(false);
    }
  }
  privacyPage_ = privacyPageSetting;
  showSwitches();
  return true;
}

bool HomeLayer::isSoundOn() { return SoundPlayer::getInstance()->getSoundV() > 0; }
bool HomeLayer::isMusicOn() { return SoundPlayer::getInstance()->getMusicV() > 0; }

// Both the normal and the pressed picture are changed, otherwise a press would flash the picture
// of the other state.
void HomeLayer::showSwitches() {
  if (!studioLayer_) return;
  auto show = [this](const char* name, bool on, const char* onPicture, const char* offPicture) {
    auto* button = studioLayer_->getNodeByName<eng::Button>(name);
    if (!button) return;
    button->setNormalPicture(on ? onPicture : offPicture);
    button->setPressedPicture(on ? onPicture : offPicture);
  };
  show("btn_sound", isSoundOn(), "ui/btn_sound.png", "ui/btn_sound_off.png");
  show("btn_music", isMusicOn(), "ui/btn_music.png", "ui/btn_music_off.png");
}

void HomeLayer::setSoundOn(bool on) {
  SoundPlayer* player = SoundPlayer::getInstance();
  player->setSoundV(on ? kSoundOn : 0);
  // At once, for the sounds that do not pass through the player (button clicks, scene sounds).
  eng::AudioEngine::get().setEffectsVolume(player->getSoundV());
  player->flushVolume();
  showSwitches();
}

void HomeLayer::setMusicOn(bool on) {
  SoundPlayer* player = SoundPlayer::getInstance();
  player->setMusicV(on ? kMusicOn : 0);
  player->flushVolume();
  showSwitches();
}

void HomeLayer::touchEnd(eng::Widget* widget) {
  const std::string name = widget ? widget->getName() : std::string();
  if (name == "btn_sound") {
    setSoundOn(!isSoundOn());
  } else if (name == "btn_music") {
    setMusicOn(!isMusicOn());
  } else {
    BaseHomeLayer::touchEnd(widget);
  }
}

void HomeLayer::onEnter() {
  BaseHomeLayer::onEnter();
  AdsManager::getInstance()->showAds(kTypeBannerAds);
  SoundPlayer::getInstance()->playBackGroundMusic(kMusic);
}

void HomeLayer::onEnterTransitionDidFinish() {
  BaseHomeLayer::onEnterTransitionDidFinish();
  SoundPlayer::getInstance()->playEffect(kFlyInSound);
  showGirl();
  // The logo starts as the girl's 1.2 second walk ends. Play follows 0.8 seconds later, at 2.0
  // seconds, while the logo is still spinning until 3.0.
  ActionHelper::delayFunc(1.2f, this, [this] { showLogo(); });
}

void HomeLayer::showGirl() {
  eng::Node* girl = studioLayer_ ? studioLayer_->getNodeByName("girl") : nullptr;
  if (!girl) return;
  // The authored place is read before the node is moved to its start, because it is where the walk
  // must end.
  eng::Vec2 p = girl->getPosition();
  // The start is a place of the design area; the girl stands in the kitchen picture, behind its
  // counter, which may be scaled for a very wide or tall frame.
  eng::Vec2 start = kGirlStart;
  if (eng::Node* parent = girl->getParent(); parent && parent != studioLayer_->getRoot())
    start = parent->convertToNodeSpace(studioLayer_->getRoot()->convertToWorldSpace(kGirlStart));
  girl->setPosition(start);
  girl->setScale(0.5f);
  girl->setVisible(true);
  girl->runAction(eng::group({eng::scaleTo(1.2f, 1.0f), eng::moveTo(1.2f, p)}));
}

void HomeLayer::showLogo() {
  if (eng::Node* logo = studioLayer_ ? studioLayer_->getNodeByName("logo") : nullptr) {
    logo->setVisible(true);
    logo->setScale(0.4f);
    // Shifted out by kLogoOffset and then moved by its negative, the logo lands exactly where the
    // scene put it. The 720 degrees are two whole turns, so it also ends upright.
    logo->setPosition(logo->getPosition() + kLogoOffset);
    SoundPlayer::getInstance()->playEffect(kLogoSound);
    logo->runAction(
        eng::group({eng::scaleTo(1.8f, 1.22f), eng::easeExpoOut(eng::moveBy(1.8f, kLogoOffset * -1.0f)),
                    eng::easeExpoOut(eng::rotateBy(1.8f, 720))}));
  }
  ActionHelper::delayFunc(0.8f, this, [this] { showPlay(); });
}

void HomeLayer::showPlay() {
  SoundPlayer::getInstance()->playEffect(kFlyInSound);
  eng::Node* play = studioLayer_ ? studioLayer_->getNodeByName("btn_play") : nullptr;
  if (!play) return;
  // Turning by 600 from -600 ends at 0. The turn and the growth are separate actions running side
  // by side for 0.7 seconds, and the pulse waits for the growth because both change the scale.
  play->setRotation(-600);
  play->setScale(0);
  play->setVisible(true);
  StudioLayer* studio = studioLayer_.get();
  auto settle = [studio, play] {
    if (eng::Node* logo = studio->getNodeByName("logo")) logo->runAction(floatForever());
    play->runAction(eng::repeatForever(eng::sequence({eng::scaleTo(0.9f, 1.1f), eng::scaleTo(0.9f, 0.9f)})));
  };
  play->runAction(eng::rotateBy(0.7f, 600));
  play->runAction(eng::sequence({eng::scaleTo(0.7f, 1.0f), eng::call(settle)}));
}

void HomeLayer::playClick() {
  if (studioLayer_) studioLayer_->setIsChange(true);  // a second press is ignored
  BaseHomeLayer::playClick();
}

void HomeLayer::showAdsCallBack() {
  // The next screen opens from the gate's callback, not from here. When the gate refuses,
  // cancelPlay runs and the banner is not asked for.
  if (!Vex_adLoadingLayer::moveOnThroughGate([this] { showNextScreen(); })) {
    cancelPlay();  // a full-screen advert is up already: Play does nothing
    return;
  }
  AdsManager::getInstance()->showAds(kTypeBannerAds);
}

// EventSprite reporting its own touches, and MoveSprite dragging, limits and the glide back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/component/VexRect.h"
#include "common/toolkit/MoveSprite.h"
#include "common/widgets/EventSprite.h"
#include "decor_fixture.h"

namespace {

using decor_test::DecorTest;
using Orla::EventSprite;
using Orla::MoveSprite;

class TouchSpriteTest : public DecorTest {
 protected:
  // Logs every callback of `sprite` as "began", "moved", "ended" or "out".
  void listen(EventSprite* sprite, bool take = true) {
    // Only this callback returns an answer: with false the touch is refused and no end of it is
    // reported to the sprite.
    sprite->beganCallback = [this, take](EventSprite*, int, eng::Touch*) {
      log.push_back("began");
      return take;
    };
    sprite->movedCallback = [this](EventSprite*, int, eng::Touch*) { log.push_back("moved"); };
    sprite->endedCallback = [this](EventSprite*, int, eng::Touch*) { log.push_back("ended"); };
    sprite->endedOutCallback = [this](EventSprite*, int, eng::Touch*) { log.push_back("out"); };
  }
  template <class T>
  T* place(T* sprite, eng::Vec2 at, int z = 0) {
    // The position is set before the sprite enters the scene, and one step follows, so that a test
    // can send touches to it straight away.
    sprite->setPosition(at);
    scene->addChild(sprite, z);
    step();
    return sprite;
  }
  std::vector<std::string> log;
};

TEST_F(TouchSpriteTest, PicturesThatCannotBeLoadedGiveNoSprite) {
  EXPECT_EQ(EventSprite::create("PNG/none.png"), nullptr);
  EXPECT_EQ(EventSprite::createWithNoCache("PNG/none.png"), nullptr);
  EXPECT_EQ(EventSprite::createWithTex(nullptr), nullptr);
  EXPECT_EQ(MoveSprite::create("PNG/none.png"), nullptr);
  EXPECT_NE(MoveSprite::create(), nullptr) << "an empty draggable sprite is fine";
}

TEST_F(TouchSpriteTest, NoCachePicturesStayOutOfTheTextureCache) {
  std::string path = picture("PNG/cup.png", 40, 30);
  // The uncached picture must be made first: once EventSprite::create has loaded the path, the
  // cache holds it and the check for null would mean nothing.
  EventSprite* sprite = EventSprite::createWithNoCache(path);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->getContentSize(), eng::Size(40, 30));
  EXPECT_EQ(eng::TextureCache::get().find(path), nullptr);
  ASSERT_NE(EventSprite::create(path), nullptr);
  EXPECT_NE(eng::TextureCache::get().find(path), nullptr);
}

TEST_F(TouchSpriteTest, TheListenerLivesFromTheEndOfTheEntryUntilTheExitStarts) {
  EventSprite* sprite = EventSprite::create(picture("PNG/cup.png", 100, 100));
  ASSERT_NE(sprite, nullptr);
  // The test takes the sprite out of the scene and adds it again, so it needs a reference of its
  // own in between.
  eng::Ptr<EventSprite> keep(sprite);
  // Both settings are made before a listener exists. The sprite has to remember them and pass them
  // to the listener when it enters the scene.
  sprite->setSwallowTouches(true);
  sprite->setEnable(false);
  EXPECT_EQ(sprite->getListener(), nullptr);
  EXPECT_FALSE(sprite->isEnable()) << "no listener yet";
  place(sprite, {200, 200});
  ASSERT_NE(sprite->getListener(), nullptr);
  EXPECT_TRUE(sprite->getListener()->isRegistered());
  EXPECT_TRUE(sprite->getListener()->isSwallowTouches());
  EXPECT_FALSE(sprite->isEnable());
  // The plain pointer is compared after the second entry to show that the same listener is
  // registered again.
  eng::TouchListener* first = sprite->getListener();
  sprite->removeFromParent();
  EXPECT_FALSE(first->isRegistered());
  scene->addChild(sprite);
  step();
  EXPECT_EQ(sprite->getListener(), first) << "made once, registered again";
  EXPECT_TRUE(first->isRegistered());
}

TEST_F(TouchSpriteTest, ATouchIsTakenOnlyInsideAVisibleSpriteAndTheBeganCallbackDecides) {
  struct Case {
    const char* what;
    eng::Vec2 at;
    bool visible, callback, answer, taken;
  };
  // The sprite covers 150 to 250 on both axes, so x 260 misses it by 10. The answer only matters
  // where a callback is set.
  const Case cases[] = {
      {"inside, no callback", {210, 190}, true, false, false, true},
      {"inside, callback yes", {210, 190}, true, true, true, true},
      {"inside, callback no", {210, 190}, true, true, false, false},
      {"outside", {260, 200}, true, true, true, false},
      {"hidden", {210, 190}, false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    EventSprite* sprite = place(EventSprite::create(picture("PNG/cup.png", 100, 100)), {200, 200});
    sprite->setVisible(c.visible);
    if (c.callback) listen(sprite, c.answer);
    // Set after listen(), this covers the cases without callbacks too. A taken touch always ends
    // the log with "ended", while a refused one leaves at most "began".
    sprite->endedCallback = [this](EventSprite*, int, eng::Touch*) { log.push_back("ended"); };
    down(c.at);
    up(c.at);
    EXPECT_EQ(!log.empty() && log.back() == "ended", c.taken);
    sprite->removeFromParent();
  }
}

TEST_F(TouchSpriteTest, ReleasesInsideAndOutsideAndCancelsReachTheirCallbacks) {
  EventSprite* sprite = place(EventSprite::create(picture("PNG/cup.png", 100, 100)), {200, 200});
  sprite->setTag(7);
  listen(sprite);
  int tag = -1;
  // This replaces the callback from listen(), so it must come after it and must log "ended"
  // itself.
  sprite->endedCallback = [&](EventSprite*, int t, eng::Touch*) {
    tag = t;
    log.push_back("ended");
  };
  down({200, 200});
  move({210, 200});
  move({400, 400});  // off the sprite: no moved callback
  up({400, 400});
  EXPECT_EQ(log, (std::vector<std::string>{"began", "moved", "out"}));
  log.clear();
  down({200, 200});
  up({220, 220});
  EXPECT_EQ(log, (std::vector<std::string>{"began", "ended"}));
  EXPECT_EQ(tag, 7);
  log.clear();
  down({200, 200});
  // The cancel happens in the middle of the sprite and still counts as out, so a cancelled touch
  // is never mistaken for a release on the sprite.
  events().touchCancelled(1, {200, 200});
  step();
  EXPECT_EQ(log, (std::vector<std::string>{"began", "out"}));
}

TEST_F(TouchSpriteTest, AMoveLockSilencesMovesUntilTheFingerLifts) {
  EventSprite* sprite = place(EventSprite::create(picture("PNG/cup.png", 100, 100)), {200, 200});
  listen(sprite);
  down({200, 200});
  // The lock is set during the touch, after "began". The move that follows lies inside the sprite,
  // so only the lock can silence it.
  sprite->setMoveLock(true);
  move({210, 200});
  EXPECT_EQ(log, std::vector<std::string>{"began"});
  up({210, 200});
  EXPECT_FALSE(sprite->isMoveLock());
}

TEST_F(TouchSpriteTest, AFreeSpriteJumpsUnderTheFingerThenFollowsItAndIsRaised) {
  MoveSprite* other = place(MoveSprite::create(picture("PNG/cup.png", 100, 100)), {500, 500}, 3);
  MoveSprite* sprite = place(MoveSprite::create(picture("PNG/cup.png", 100, 100)), {200, 200}, 4);
  EXPECT_TRUE(sprite->isRequsetMove());
  // The finger lands 30 right and 20 above the centre, so a drag that kept this distance could be
  // told from one that jumps.
  down({230, 220});
  EXPECT_EQ(sprite->getLocalZOrder(), MoveSprite::kTopZOrder);
  move({240, 220});
  // With the distance kept, a move by 10 would have given (210, 200).
  EXPECT_EQ(sprite->getPosition(), eng::Vec2(240, 220)) << "the anchor jumps under the finger";
  move({260, 250});
  EXPECT_EQ(sprite->getPosition(), eng::Vec2(260, 250));
  up({260, 250});
  EXPECT_EQ(sprite->getLocalZOrder(), MoveSprite::kTopZOrder) << "a free sprite stays on top";
  EXPECT_EQ(other->getLocalZOrder(), 3);
}

TEST_F(TouchSpriteTest, AnInsideSpriteNeverLeavesItsLimit) {
  MoveSprite* sprite = place(MoveSprite::create(picture("PNG/cup.png", 100, 100)), {200, 200});
  sprite->setMoveType(Orla::kMoveInside);
  // The limit runs from 100 to 300. At x 280 the sprite's right edge is at 330, which is allowed
  // since only the probe point is tested; at 320 the probe itself would be outside.
  sprite->setRect(VexRect::create(eng::Rect(100, 100, 200, 200)));
  slide({200, 200}, {280, 200}, 4);
  EXPECT_EQ(sprite->getPosition(), eng::Vec2(280, 200));
  move({320, 200});  // the probe (the centre) would leave the limit
  EXPECT_EQ(sprite->getPosition(), eng::Vec2(280, 200));
  move({250, 260});
  EXPECT_EQ(sprite->getPosition(), eng::Vec2(250, 260)) << "back inside it follows again";
  up({250, 260});
}

TEST_F(TouchSpriteTest, DroppedOutsideItsAreaASpriteGlidesBackInAFifthOfASecond) {
  MoveSprite* sprite = place(MoveSprite::create(picture("PNG/cup.png", 100, 100)), {200, 200}, 2);
  // The saved place is where the glide ends, so it is stored before the drag moves the sprite.
  sprite->savePosition();
  sprite->setMoveType(Orla::kMoveBackOutside);
  sprite->setRect(VexRect::create(eng::Rect(400, 600, 200, 200)));
  int backs = 0;
  sprite->backCallback = [&](EventSprite*) { ++backs; };
  listen(sprite);
  slide({200, 200}, {300, 300}, 2);
  // The release goes straight to the dispatcher and no step follows, so the loop below counts the
  // glide from its very first frame.
  events().touchEnded(1, {300, 300});
  EXPECT_EQ(log.back(), "out") << "treated as cancelled";
  EXPECT_FALSE(sprite->isBackFinished());
  int frames = 0;
  // The cap of 30 frames ends the loop even if the callback never comes, and the count of 12 then
  // fails.
  for (; frames < 30 && backs == 0; ++frames) {
    // After one of twelve frames the sprite is still near (292, 292) and covers the new finger, so
    // only the glide can make it ignore the touch.
    if (frames == 1) {
      log.clear();
      events().touchBegan(2, {300, 300});
      EXPECT_TRUE(log.empty()) << "no touches while gliding back";
      events().touchEnded(2, {300, 300});
    }
    // Six steps are 0.1 s of 0.2 s: half of the way from 300 to 200.
    if (frames == 6) {
      EXPECT_NEAR(sprite->getPosition().x, 250, 0.01f) << "half way after half the time";
    }
    step();
  }
  EXPECT_EQ(frames, 12) << "0.2 s at 60 frames a second";
  EXPECT_EQ(backs, 1);
  EXPECT_EQ(sprite->getPosition(), eng::Vec2(200, 200));
  EXPECT_EQ(sprite->getLocalZOrder(), 2) << "the z-order from before the first touch";
  EXPECT_TRUE(sprite->isBackFinished());

  slide({200, 200}, {500, 700}, 3);
  up({500, 700});
  EXPECT_EQ(log.back(), "ended") << "inside the area it is a normal release";
  // 20 frames are more than the 12 of a glide, so an unwanted one would have moved the sprite by
  // now.
  step(20);
  EXPECT_EQ(sprite->getPosition(), eng::Vec2(500, 700));
}

TEST_F(TouchSpriteTest, TheProbePointFollowsTheCheckPointAndCanBePlacedOnATarget) {
  eng::Node* holder = eng::Node::create();
  holder->setPosition(100, 50);
  holder->setScale(2);
  scene->addChild(holder);
  MoveSprite* sprite = MoveSprite::create(picture("PNG/cup.png", 100, 40));
  holder->addChild(sprite);
  sprite->setPosition(10, 10);
  sprite->setTargetAnPoint({0.5f, 0});  // the bottom centre
  // The anchor is at 100 + 2 * 10 = 120 and 50 + 2 * 10 = 70 in the scene. The bottom centre is
  // half the height of 40 below it, doubled by the holder: 70 - 40 = 30.
  EXPECT_EQ(sprite->getCheckPointInPoints(sprite->getPosition()), eng::Vec2(120, 30));
  EXPECT_EQ(sprite->getCheckPointInPoints({20, 10}), eng::Vec2(140, 30));
  // The target is a point in the scene, so the position has to be worked back through the holder's
  // scale and the probe's distance from the anchor.
  sprite->setPositionWithTarget({300, 300});
  EXPECT_EQ(sprite->getCheckPointInPoints(sprite->getPosition()), eng::Vec2(300, 300));
  EXPECT_FALSE(sprite->isInLimitRect()) << "no limit shape";
  sprite->setRect(VexRect::create(eng::Rect(290, 290, 20, 20)));
  EXPECT_TRUE(sprite->isInLimitRect());
}

}  // namespace

// The movable, pinchable sprite: one-finger move or turn, two-finger turn and resize, all kept
// inside a limit shape.
#include <gtest/gtest.h>

#include "common/component/VexRect.h"
#include "common/toolkit/MultiSprite.h"
#include "knife_fixture.h"
#include "raster/image.h"
#include "render/texture.h"

namespace {

const eng::Vec2 kCentre{320, 480};  // the 100 x 100 picture covers 270..370 x 430..530

// The sprite belongs to the scene. The helpers run one frame after each touch event, so every
// expectation sees the finished result of that event.
class MultiSpriteTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    sprite = Orla::MultiSprite::createWithTex(eng::Texture::create(eng::Image(100, 100)));
    ASSERT_NE(sprite, nullptr);
    sprite->setAnchorPoint({0.5f, 0.5f});
    sprite->setPosition(kCentre);
    sprite->setLimit(VexRect::create({200, 360, 240, 240}));  // 200..440 x 360..600
    sprite->setSwallowTouches(true);
    scene->addChild(sprite);
    step(1);
  }
  void down(int id, eng::Vec2 p) {
    events().touchBegan(id, p);
    step(1);
  }
  void to(int id, eng::Vec2 p) {
    events().touchMoved(id, p);
    step(1);
  }
  void up(int id, eng::Vec2 p) {
    events().touchEnded(id, p);
    step(1);
  }
  // A point `radius` from the centre at `degrees` (counter-clockwise from the right).
  static eng::Vec2 around(eng::Vec2 centre, float radius, float degrees) {
    float r = degrees * 3.14159265f / 180;
    return centre + eng::Vec2(std::cos(r), std::sin(r)) * radius;
  }

  Orla::MultiSprite* sprite = nullptr;
};

}  // namespace

TEST_F(MultiSpriteTest, DefaultsCoverThePicture) {
  EXPECT_EQ(sprite->getFocusrect(), eng::Rect(0, 0, 100, 100));
  ASSERT_NE(sprite->getPolygon(), nullptr);
  EXPECT_EQ(sprite->getPolygon()->points.size(), 4u);
  EXPECT_FLOAT_EQ(sprite->getMaxScale(), 1.0f);
  EXPECT_FLOAT_EQ(sprite->getMinScale(), 0.5f);
  EXPECT_EQ(sprite->getGestureMode(), Orla::MultiSprite::kModeUndecided);
  // A picture that cannot be loaded and a null texture both give null instead of an empty sprite.
  EXPECT_EQ(Orla::MultiSprite::create("no/such/picture.png"), nullptr);
  EXPECT_EQ(Orla::MultiSprite::createWithTex(nullptr), nullptr);
}

TEST_F(MultiSpriteTest, AFingerNearTheCentreMovesThePictureButNeverOutOfTheLimit) {
  down(1, kCentre);
  struct Case {
    const char* what;
    eng::Vec2 finger;
    eng::Vec2 position;
  };
  // Movement counts from the first move event, not from the touch-down: (350, 490) - (330, 480) =
  // (20, 10), giving (340, 490). The step to 410 would put the centre at 400 and the right edge at
  // 450, so it is refused. The finger's last place is still updated, so the next step adds only
  // its own 10.
  const Case cases[] = {
      {"the first step decides the mode and moves nothing", {330, 480}, kCentre},
      {"then it catches up from the first sample", {350, 490}, {340, 490}},
      {"a step that carries the right edge past 440 is refused", {410, 490}, {340, 490}},
      {"the next step moves by its own movement", {420, 490}, {350, 490}},
      {"up and left", {380, 470}, {310, 470}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    to(1, c.finger);
    EXPECT_TRUE(sprite->getPosition().fuzzyEquals(c.position, 1e-3f));
    EXPECT_EQ(sprite->getGestureMode(), Orla::MultiSprite::kModeMove);
  }
  EXPECT_FLOAT_EQ(sprite->getRotation(), 0);
  up(1, {380, 470});
  EXPECT_EQ(sprite->getTrackedFingers(), 0u);
}

TEST_F(MultiSpriteTest, AStraightStrokeFromTheEdgeMovesAfterSixSamples) {
  // 40 points off the centre, too far out for the mode to be decided by the first move.
  down(1, {360, 480});
  for (float x : {365, 370, 375, 380, 385, 390}) to(1, {x, 480});
  EXPECT_EQ(sprite->getGestureMode(), Orla::MultiSprite::kModeMove);
  EXPECT_EQ(sprite->getPosition(), kCentre);  // undecided steps move nothing
  // The first sample was at 365, so the catch-up is 395 - 365 = 30 and the centre goes from 320 to
  // 350.
  to(1, {395, 480});
  EXPECT_TRUE(sprite->getPosition().fuzzyEquals({350, 480}, 1e-3f));  // the whole way since the first sample
}

TEST_F(MultiSpriteTest, ACurveFromTheEdgeTurnsThePictureWithTheFinger) {
  down(1, around(kCentre, 40, 0));
  // Six samples settle the mode without turning anything; the finger is then at -60 degrees, and
  // turning counts from there.
  for (int i = 1; i <= 6; ++i) to(1, around(kCentre, 40, -10.f * i));  // clockwise on screen
  EXPECT_EQ(sprite->getGestureMode(), Orla::MultiSprite::kModeTurn);
  EXPECT_FLOAT_EQ(sprite->getRotation(), 0);
  to(1, around(kCentre, 40, -70));
  EXPECT_NEAR(sprite->getRotation(), 10, 1e-3);
  // From -70 back to -50 is 20 degrees the other way, so the rotation goes from 10 to -10.
  // Positive values are clockwise.
  to(1, around(kCentre, 40, -50));  // back again
  EXPECT_NEAR(sprite->getRotation(), -10, 1e-3);
  EXPECT_EQ(sprite->getPosition(), kCentre);
}

TEST_F(MultiSpriteTest, ATurnThatWouldPushACornerOutIsRefused) {
  sprite->setLimit(VexRect::create({265, 425, 110, 110}));  // 5 points round the picture
  // A corner is 70.7 from the centre and the limit leaves 55 on each side. Turned by 10 degrees it
  // reaches 70.7 * cos(35) = 57.9; turned by 3 it reaches 70.7 * cos(42) = 52.5, which fits.
  sprite->rote(10);  // the corners would reach 57.9 points from the centre
  EXPECT_FLOAT_EQ(sprite->getRotation(), 0);
  sprite->rote(3);
  EXPECT_FLOAT_EQ(sprite->getRotation(), 3);
  sprite->setLimit(nullptr);
  // Without a limit nothing is refused, and the angle adds to the 3 already there.
  sprite->rote(87);
  EXPECT_FLOAT_EQ(sprite->getRotation(), 90);
}

TEST_F(MultiSpriteTest, TwoFingersTurnAndResizeWithinTheScaleLimits) {
  sprite->setScale(0.6f);  // 60 x 60: 290..350
  down(1, {300, 480});
  down(2, {340, 480});
  ASSERT_EQ(sprite->getTrackedFingers(), 2u);
  // The scale changes by the change in finger distance divided by the picture's unscaled diagonal,
  // about 141.4. A spread of 14.14 therefore adds 0.1.
  const float diagonal = std::sqrt(2.f) * 100;
  struct Case {
    const char* what;
    int finger;
    eng::Vec2 to;
    float scale;
  };
  // An ignored step still becomes the new reference. From 354 to 400 would give about 1.02, above
  // the maximum of 1; from 400 to 330 would give about 0.2, below the minimum of 0.5. The last row
  // is measured from 330, so it takes off just 0.1.
  const Case cases[] = {
      {"spread by a tenth of the diagonal", 2, {340 + 0.1f * diagonal, 480}, 0.7f},
      {"spread past the maximum: ignored", 2, {400, 480}, 0.7f},
      {"pinch below the minimum: ignored", 2, {330, 480}, 0.7f},
      {"pinch back by a tenth", 2, {330 - 0.1f * diagonal, 480}, 0.6f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    to(c.finger, c.to);
    EXPECT_NEAR(sprite->getScale(), c.scale, 1e-4);
    EXPECT_NEAR(sprite->getRotation(), 0, 0.05);
  }
  // Both fingers turned clockwise by 10 degrees about their midpoint.
  up(2, {0, 0});
  // Lifting and putting the finger down again starts a new pair from known places, 40 apart on a
  // level line.
  down(2, {340, 480});
  // Each finger moves 10 degrees on a circle of radius 20 about the midpoint. Once both have moved
  // they are 40 apart again, so the scale returns to 0.6.
  to(1, around({320, 480}, 20, 170));
  to(2, around({320, 480}, 20, -10));
  EXPECT_NEAR(sprite->getRotation(), 10, 0.05);
  EXPECT_NEAR(sprite->getScale(), 0.6f, 1e-3);
}

TEST_F(MultiSpriteTest, AResizeThatWouldPushACheckPointOutIsUndone) {
  sprite->setScale(0.6f);
  sprite->setLimit(VexRect::create({280, 440, 80, 80}));  // room for up to 80 x 80
  down(1, {300, 480});
  down(2, {340, 480});
  to(2, {340 + 0.1f * std::sqrt(2.f) * 100, 480});
  EXPECT_NEAR(sprite->getScale(), 0.7f, 1e-4);
  // The finger moves on by 0.2 of the diagonal, which asks for 0.9. That is 90 points wide in a
  // limit of 80, so the scale stays at 0.7.
  to(2, {340 + 0.3f * std::sqrt(2.f) * 100, 480});  // 0.9 would not fit
  EXPECT_NEAR(sprite->getScale(), 0.7f, 1e-4);
}

TEST_F(MultiSpriteTest, FocusRectThirdFingerAndReset) {
  // In the picture's own coordinates; on screen this is the 20 x 20 square around the centre,
  // 310..330 by 470..490.
  sprite->setFocusrect({40, 40, 20, 20});
  down(1, {280, 440});  // on the picture but outside the focus rect: refused
  EXPECT_EQ(sprite->getTrackedFingers(), 0u);
  to(1, {300, 460});
  up(1, {300, 460});
  EXPECT_EQ(sprite->getPosition(), kCentre);

  down(1, kCentre);
  // Far outside both the picture and the focus rect: once the first finger is held, the second is
  // not tested against either.
  down(2, {100, 100});  // a second finger anywhere
  EXPECT_EQ(sprite->getTrackedFingers(), 2u);
  down(3, {330, 490});
  EXPECT_EQ(sprite->getTrackedFingers(), 2u);  // taken but not tracked
  to(3, {400, 600});
  EXPECT_EQ(sprite->getPosition(), kCentre);
  EXPECT_FLOAT_EQ(sprite->getScale(), 1);
  EXPECT_FLOAT_EQ(sprite->getRotation(), 0);
  up(3, {400, 600});
  up(2, {100, 100});
  EXPECT_EQ(sprite->getTrackedFingers(), 1u);

  sprite->move({30, -20});
  sprite->setScale(0.8f);
  sprite->rote(5);
  // The anchor is changed too, because reset has to bring back all four values: position, anchor,
  // scale and rotation.
  sprite->setAnchorPoint({0, 0});
  sprite->resetSprite();
  EXPECT_EQ(sprite->getPosition(), kCentre);
  EXPECT_EQ(sprite->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
  EXPECT_FLOAT_EQ(sprite->getScale(), 1);
  EXPECT_FLOAT_EQ(sprite->getRotation(), 0);
}

TEST_F(MultiSpriteTest, ResetBeforeAnyTouchChangesNothing) {
  // No finger has been down, so there is no starting state to go back to and the moved position
  // stays.
  sprite->move({10, 0});
  sprite->resetSprite();
  EXPECT_EQ(sprite->getPosition(), eng::Vec2(330, 480));
}

TEST_F(MultiSpriteTest, AHiddenPictureTakesNoFinger) {
  // Visibility counts when the finger goes down, and the same touch is accepted once the picture
  // is shown again.
  sprite->setVisible(false);
  down(1, kCentre);
  EXPECT_EQ(sprite->getTrackedFingers(), 0u);
  up(1, kCentre);
  sprite->setVisible(true);
  down(1, kCentre);
  EXPECT_EQ(sprite->getTrackedFingers(), 1u);
  up(1, kCentre);
}

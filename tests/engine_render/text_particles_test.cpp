// Labels (FreeType) and particle systems.
#include <gtest/gtest.h>

#include <fstream>

#include "particles/particle_system.h"
#include "render_test_util.h"
#include "text/label.h"

namespace {

// Starts inside out, so the first inked pixel sets all four bounds. They are inclusive, and a
// picture without ink keeps the huge minimums and the -1 maximums.
struct Box {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};
// Any alpha above zero counts as ink, so faint antialiased glyph edges widen the box too.
Box inkBox(const eng::Image& img) {
  Box b;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixel(x, y) >> 24)
        b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y), b.x1 = std::max(b.x1, x),
        b.y1 = std::max(b.y1, y);
  return b;
}

// Skipping in SetUp keeps the test body from running, so tests on this fixture can rely on the
// font. The missing-font test below doesn't use the fixture and runs regardless.
class LabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string(ZORVIK_TEST_FONT).empty()) GTEST_SKIP() << "no TrueType font on this machine";
  }
};

TEST_F(LabelTest, TextLandsInsideItsBoxAndWraps) {
  eng::Ptr<eng::Label> l = eng::Label::create("Yummy juice for you", ZORVIK_TEST_FONT, 16, eng::Size(80, 60),
                                              eng::TextAlign::Center, eng::TextVAlign::Center);
  ASSERT_TRUE(l);
  ASSERT_TRUE(l->hasFont());
  EXPECT_EQ(l->getContentSize(), eng::Size(80, 60));
  EXPECT_GE(l->lineCount(), 2);
  l->setTextColor(eng::Color4B(20, 20, 20, 255));
  l->setAnchorPoint(eng::Vec2(0, 0));
  l->setPosition(24, 34);  // box: x 24..104, y (from the top) 128-34-60 = 34 .. 94
  eng::Image img = rt::render(l.get(), 128, 128);
  Box b = inkBox(img);
  EXPECT_GE(b.x0, 24);
  EXPECT_LE(b.x1, 104);
  EXPECT_GE(b.y0, 34);
  EXPECT_LE(b.y1, 94);
  // Centred: roughly as much room left as right.
  EXPECT_NEAR((b.x0 - 24) - (104 - b.x1), 0, 6);
  EXPECT_GT(rt::countOpaque(img), 60);
}

// The label's box fills the whole picture, so the leftmost inked column alone tells the alignments
// apart.
TEST_F(LabelTest, AlignmentMovesTheText) {
  int lefts[3];
  eng::TextAlign aligns[3] = {eng::TextAlign::Left, eng::TextAlign::Center, eng::TextAlign::Right};
  for (int i = 0; i < 3; ++i) {
    eng::Ptr<eng::Label> l = eng::Label::create("ab", ZORVIK_TEST_FONT, 20, eng::Size(100, 30), aligns[i]);
    l->setAnchorPoint(eng::Vec2(0, 0));
    lefts[i] = inkBox(rt::render(l.get(), 100, 30)).x0;
  }
  EXPECT_LT(lefts[0], lefts[1]);
  EXPECT_LT(lefts[1], lefts[2]);
  // Left-aligned text may start a few pixels in, as glyphs can have blank space before their ink.
  EXPECT_LT(lefts[0], 4);
}

// A font that can't be loaded still yields a usable node that draws nothing; callers tell by
// hasFont, not by a null pointer.
TEST(Label, MissingFontGivesAnEmptyLabel) {
  eng::Ptr<eng::Label> l = eng::Label::create("hello", "no/such/font.ttf", 20);
  ASSERT_TRUE(l);
  EXPECT_FALSE(l->hasFont());
  EXPECT_EQ(rt::countOpaque(rt::render(l.get(), 32, 32)), 0);
}

// The temporary stream closes at the end of its statement, so the file is complete before the path
// is returned. The name is fixed: a second call overwrites the first file.
std::string writeParticles(const std::string& body) {
  std::string path = ::testing::TempDir() + "zorvik_particles.plist";
  std::ofstream(path) << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" << body << "</dict></plist>";
  return path;
}

TEST(Particles, EmitLiveAndStopFromAFile) {
  std::string path = writeParticles(
      "<key>maxParticles</key><integer>50</integer><key>emissionRate</key><real>100</real>"
      "<key>life</key><real>0.5</real><key>duration</key><real>0.2</real><key>speed</key><real>50</real>"
      "<key>startSize</key><real>8</real><key>blendSource</key><integer>770</integer>"
      "<key>blendDest</key><string>one</string><key>positionType</key><string>grouped</string>");
  eng::Ptr<eng::ParticleSystem> p = eng::ParticleSystem::create(path);
  ASSERT_TRUE(p);
  // One factor is written as a number and the other as a word; together they must come out as
  // additive.
  EXPECT_EQ(p->getBlendFunc(), eng::BlendFunc::additive());
  for (int i = 0; i < 6; ++i) p->update(1.f / 60);  // 0.1 s: about 10 particles
  EXPECT_NEAR(double(p->getParticleCount()), 10, 2);
  EXPECT_TRUE(p->isActive());
  p->setPosition(32, 32);
  EXPECT_GT(rt::countOpaque(rt::render(p.get(), 64, 64)), 20);
  // With the 6 updates before, this makes 18 frames or 0.3 s.
  for (int i = 0; i < 12; ++i) p->update(1.f / 60);  // past the 0.2 s duration
  EXPECT_FALSE(p->isActive());
  size_t n = p->getParticleCount();
  p->update(1.f / 60);
  EXPECT_LE(p->getParticleCount(), n);  // no new ones
  // Emission ended at about 0.2 s and particles live 0.5 s, so the last are gone by about 0.7 s;
  // these updates run to nearly 1 s.
  for (int i = 0; i < 40; ++i) p->update(1.f / 60);
  EXPECT_EQ(p->getParticleCount(), 0u);
  p->reset();
  EXPECT_TRUE(p->isActive());
  // At 100 particles a second, 0.05 s is time for about 5.
  p->update(0.05f);
  EXPECT_GT(p->getParticleCount(), 0u);
}

TEST(Particles, AutoRemoveLeavesTheParentWhenDone) {
  eng::Ptr<eng::Node> parent = eng::Node::create();
  eng::ParticleSystem* p = eng::ParticleSystem::createWithCapacity(10);
  // Emission lasts 0.05 s and a particle 0.1 s, so the system is done after about 0.15 s, well
  // within the 30 updates' 0.5 s.
  p->config().life = {0.1f, 0};
  p->setDuration(0.05f);
  p->setAutoRemoveOnFinish(true);
  parent->addChild(p);
  for (int i = 0; i < 30; ++i) p->update(1.f / 60);
  EXPECT_EQ(parent->getChildrenCount(), 0u);
}

// Unlike a label without its font, a particle system without its file is no object at all, so
// callers must check for null.
TEST(Particles, UnreadableFileGivesNull) { EXPECT_EQ(eng::ParticleSystem::create("no/such.plist"), nullptr); }

}  // namespace

// The headless runner's steps against the real engine: which node a step finds, where and when
// fingers land, the screen trace, expectations and the end of the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "audio/audio_engine.h"
#include "core/engine.h"
#include "core/scene.h"
#include "core/transition.h"
#include "engine_world.h"
#include "events/event_dispatcher.h"
#include "headless_runner.h"
#include "node_finder.h"
#include "platform/file_utils.h"
#include "raster/image.h"
#include "render/color_layer.h"
#include "render/frame_renderer.h"
#include "temp_dir.h"

// Screens are known to the steps by class name: the trace line "screen ProbeLayer" and the picture
// 01-ProbeLayer.png both carry it, so renaming this class means changing the scripts and
// expectations below.
class ProbeLayer : public eng::Layer {
 public:
  static ProbeLayer* create() { return eng::createAutoreleased<ProbeLayer>(); }
};

// The second screen of the autoplay test, a class of its own so that the change of screen shows in
// the name.
class NextLayer : public eng::Layer {
 public:
  static NextLayer* create() { return eng::createAutoreleased<NextLayer>(); }
};

namespace host {
namespace {

// Puts a running scene with a ProbeLayer under a HeadlessRunner. Tests add nodes, pass script text
// to run() and then look at the exit code, at the trace lines or at the touches that listen()
// recorded.
class RunnerTest : public world::EngineWorldTest {
 protected:
  void SetUp() override {
    runner.attach();
    scene = eng::Scene::create();
    screen = ProbeLayer::create();
    scene->addChild(screen);
    eng::Engine::get().runWithScene(scene);
    eng::Engine::get().frame(HeadlessRunner::kFrameSeconds);  // the scene starts running
  }
  void TearDown() override {
    // The runner lets go before the base class takes its world down, the reverse of the order in
    // which they came up.
    runner.detach();
    world::EngineWorldTest::TearDown();
  }

  // The anchor is left at its default, the lower-left corner: a 20 x 20 node at (0, 0) has its
  // centre at (10, 10), which the drag test relies on. A higher z puts the node further in front
  // among its siblings.
  eng::Node* addNode(eng::Node* parent, const std::string& name, eng::Vec2 pos, eng::Size size, int z = 0) {
    eng::Node* n = eng::Node::create();
    n->setName(name);
    n->setPosition(pos);
    n->setContentSize(size);
    parent->addChild(n, z);
    return n;
  }

  // Gives the runner's exit code, 0 when the script went through and 1 when a step failed. "test"
  // stands in for the script's file name and opens the messages, as in "test:2: tap". Text that
  // does not parse is recorded as a failure, yet the steps read so far still run.
  int run(const std::string& text) {
    std::vector<Step> steps;
    ScriptError error;
    EXPECT_TRUE(parseScript(text, steps, error)) << error.message;
    return runner.run(steps, "test");
  }

  // Records every finger event as "phase id x y frame".
  void listen() {
    auto* l = eng::TouchListener::create();
    // Copied into the three handlers with the fixture's pointer inside, so the listener must not
    // be called once the fixture is gone.
    auto note = [this](const char* phase, eng::Touch* t) {
      char line[96];
      std::snprintf(line, sizeof line, "%s %d %.0f %.0f", phase, t->getId(), t->getLocation().x,
                    t->getLocation().y);
      touches.push_back(line);
      // The frame number goes into a list of its own, at the same index as its line in touches, so
      // that the lines can be compared as plain text whatever frame the test started on.
      frames.push_back(eng::Engine::get().getFrameCount());
    };
    // The comma records the touch first and then yields true, the answer that onBegan has to
    // return.
    l->onBegan = [note](eng::Touch* t) { return note("began", t), true; };
    l->onMoved = [note](eng::Touch* t) { note("moved", t); };
    l->onEnded = [note](eng::Touch* t) { note("ended", t); };
    eng::Engine::get().eventDispatcher().addListenerWithFixedPriority(l, 1);
  }

  // Declared before the runner, which is built from it. The autoplay test changes these options
  // after that and expects the change to count, so the runner has to read this object and not an
  // early copy.
  HostOptions options;
  HostBridges bridges{BridgeSettings{}};
  std::vector<std::string> trace;
  HeadlessRunner runner{options, bridges, [this](const std::string& line) { trace.push_back(line); }};
  eng::Scene* scene = nullptr;
  ProbeLayer* screen = nullptr;
  std::vector<std::string> touches;
  std::vector<uint64_t> frames;
};

TEST_F(RunnerTest, FindsTheFrontMostVisibleNodeOfAName) {
  eng::Node* back = addNode(screen, "cup", {10, 10}, {20, 20}, 1);
  eng::Node* front = addNode(screen, "cup", {50, 50}, {20, 20}, 2);
  // At z 3 this box is in front of both other cups, so its own cup would win if the search looked
  // at the node's visibility without its parents'.
  eng::Node* hiddenParent = addNode(screen, "box", {0, 0}, {10, 10}, 3);
  addNode(hiddenParent, "cup", {90, 90}, {20, 20});
  hiddenParent->setVisible(false);
  EXPECT_EQ(findVisibleNode(scene, "cup"), front);
  front->setVisible(false);
  EXPECT_EQ(findVisibleNode(scene, "cup"), back);
  back->setVisible(false);
  EXPECT_EQ(findVisibleNode(scene, "cup"), nullptr) << "a visible node under a hidden parent is hidden";
}

TEST_F(RunnerTest, TapTouchesTheCentreOfTheContentInWorldSpaceOnTwoFrames) {
  // The tray's position is added to the cup's: 100 + 40 and 200 + 30 give the (140, 230) expected
  // below.
  eng::Node* parent = addNode(screen, "tray", {100, 200}, {0, 0});
  eng::Node* cup = addNode(parent, "cup", {40, 30}, {50, 20});
  cup->setAnchorPoint({0.5f, 0.5f});
  cup->setScale(2);
  listen();
  ASSERT_EQ(run("tap cup\n"), 0);
  // Centre of the content (25, 10) scaled by 2 about the anchor lands on the node's position.
  EXPECT_EQ(touches, (std::vector<std::string>{"began 0 140 230", "ended 0 140 230"}));
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[1], frames[0] + 1) << "finger down and up are one frame apart";
}

TEST_F(RunnerTest, DragMovesTheFingerALittleEveryFrame) {
  addNode(screen, "knife", {0, 0}, {20, 20});
  listen();
  // 6 frames from (10, 10) to the design-area point (70, 10): the 640 x 960 design area is inset
  // (40, 160) in this 720 x 1280 visible area.
  ASSERT_EQ(run("drag knife 70 10 0.1\n"), 0);
  // The target is (70 + 40, 10 + 160) = (110, 170), so each of the six moves adds 100 / 6 across
  // and 160 / 6 up: 26.67 is written as 27 and 36.67 as 37. The finger lifts at the last point it
  // moved to.
  EXPECT_EQ(touches, (std::vector<std::string>{"began 0 10 10", "moved 0 27 37", "moved 0 43 63",
                                               "moved 0 60 90", "moved 0 77 117", "moved 0 93 143",
                                               "moved 0 110 170", "ended 0 110 170"}));
}

TEST_F(RunnerTest, PinchSpreadsTwoFingersAboutTheCentre) {
  addNode(screen, "cheese", {300, 400}, {0, 0});
  listen();
  // The node has no size, so its centre is its position (300, 400). The fingers land 60 to either
  // side, at 240 and 360, and the factor 2 takes them to 120 on either side, at 180 and 420.
  ASSERT_EQ(run("pinch cheese 2 0.05\n"), 0);  // 3 frames
  EXPECT_EQ(touches.front(), "began 0 240 400");
  EXPECT_EQ(touches[1], "began 1 360 400");
  EXPECT_EQ(touches[touches.size() - 2], "ended 0 180 400");
  EXPECT_EQ(touches.back(), "ended 1 420 400");
}

TEST_F(RunnerTest, AMissingNodeFailsItsStepAndStopsTheRun) {
  testing::internal::CaptureStderr();
  // The failing step ends the run with 1, so the wait of 100 seconds behind it is not played. The
  // 2 in the message is the line in the script.
  EXPECT_EQ(run("wait 0.1\ntap nothing_here\nwait 100\n"), 1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("test:2: tap: no visible node named 'nothing_here'"), std::string::npos) << err;
}

TEST_F(RunnerTest, TracesTheScreenOnceAndWaitsForIt) {
  // Three steps pass on the same screen, yet the trace must name it once: a line is written when
  // the screen changes, not for each step or frame.
  EXPECT_EQ(run("until-screen ProbeLayer 1\nexpect-screen ProbeLayer\nwait 0.5\n"), 0);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "screen ProbeLayer"), 1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(run("until-screen HomeLayer 0.5\n"), 1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("screen HomeLayer did not come up within 0.5 s (the screen is ProbeLayer)"),
            std::string::npos)
      << err;
}

TEST_F(RunnerTest, ExpectSoundLooksOnlyAtSoundsSinceThePreviousOne) {
  // Only a sound that exists starts; the recording back end plays any file.
  std::string pop = testing::TempDir() + "pop.mp3";
  // Opening for writing creates an empty file, which is enough because the sound has to exist but
  // is not decoded here.
  std::fclose(std::fopen(pop.c_str(), "w"));
  eng::AudioEngine::get().playEffect(pop);
  EXPECT_EQ(run("expect-sound " + pop + "\n"), 0);
  EXPECT_NE(std::find(trace.begin(), trace.end(), "sound " + pop), trace.end());
  testing::internal::CaptureStderr();
  // The first expect-sound used the sound up, and the runner remembers that from one run() to the
  // next, so the same step now finds none.
  EXPECT_EQ(run("expect-sound " + pop + "\n"), 1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("did not start since the previous expect-sound (started: none)"), std::string::npos)
      << err;
}

TEST_F(RunnerTest, WhenTheGameEndsTheRunStopsWithEnd) {
  // Ends the game 0.2 s into the one-second wait. Had the runner gone on, the expect-screen behind
  // it would have failed with 1; the 0 below shows that the remaining steps are dropped without an
  // error.
  screen->scheduleOnce([](float) { eng::Engine::get().end(); }, 0.2f, "quit");
  EXPECT_EQ(run("wait 1\nexpect-screen NeverReached\n"), 0);
  EXPECT_EQ(trace.back(), "end");
}

// Red minus blue at the centre of a written picture: which of the two screens below it shows.
int redOverBlue(const std::string& path) {
  eng::Image img;
  if (!img.load(path)) return 0;
  // Four bytes make a pixel, red at offset 0 and blue at offset 2.
  const uint8_t* p = img.row(img.height() / 2) + size_t(img.width() / 2) * 4;
  return int(p[0]) - int(p[2]);
}

// The blue screen is replaced after 1 s through a fade of 0.5 s, so its picture has to be taken on
// the way out; the red one stays long enough to be pictured in the ordinary way. The file numbers
// follow the order in which the screens came up.
TEST_F(RunnerTest, AutoplayPicturesEachScreenOnceSettledOrAsItLeaves) {
  TempDir dir;
  options.shots = dir.path();
  options.deviceWidth = 90, options.deviceHeight = 160;
  runner.setAutoplay(true);
  screen->addChild(eng::ColorLayer::create(eng::Color4B(0, 0, 255, 255)));
  // The blue screen leaves after 1 s, before its picture is due; the red one stays.
  screen->scheduleOnce(
      [](float) {
        eng::Scene* next = eng::Scene::create();
        eng::Node* red = NextLayer::create();
        red->addChild(eng::ColorLayer::create(eng::Color4B(255, 0, 0, 255)));
        next->addChild(red);
        eng::Engine::get().replaceScene(
            eng::TransitionScene::create(eng::TransitionScene::Kind::Fade, 0.5f, next));
      },
      1.0f, "leave");
  // The change is over after about 1.5 s, within the limit of 3, and the further 4 s give the red
  // screen time to settle and be pictured.
  ASSERT_EQ(run("until-screen NextLayer 3\nwait 4\n"), 0);
  EXPECT_LT(redOverBlue(dir.path() + "01-ProbeLayer.png"), -100) << "taken as it left, showing itself";
  EXPECT_GT(redOverBlue(dir.path() + "02-NextLayer.png"), 100);
}

// Picture steps on a 100 x 100 frame showing a 100 x 100 design area, one pixel a point.
class PictureStepTest : public RunnerTest {
 protected:
  // The base class comes first, since it starts the scene. Design area and frame are then made the
  // same size, so that the numbers in the tests can be read as pixels and as percentages.
  void SetUp() override {
    RunnerTest::SetUp();
    eng::Engine::get().setDesignResolution(eng::Size(100, 100), eng::ResolutionPolicy::ShowAll);
    eng::FrameRenderer::get().setFrameSize(100, 100);
  }
  // A solid rectangle with its lower-left corner at (x, y) in the parent's space, so the pixels it
  // fills follow directly from the arguments.
  eng::ColorLayer* box(eng::Node* parent, const std::string& name, float x, float y, float w, float h,
                       int z = 0) {
    auto* b = eng::ColorLayer::create(eng::Color4B(200, 50, 50, 255), w, h);
    b->setName(name);
    b->setPosition({x, y});
    parent->addChild(b, z);
    return b;
  }
  // The step fails and its message says `says`.
  void fails(const std::string& text, const std::string& says) {
    // The capture is closed again before the message is checked. Google Test allows one capture of
    // stderr at a time, so fails() must not be called while another is open.
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(text), 1) << text;
    std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find(says), std::string::npos) << message;
  }
};

TEST_F(PictureStepTest, CoveredNamesTheUndrawnRowsColumnsOrPixels) {
  eng::Node* bg = box(screen, "bg", 0, 0, 100, 100);
  EXPECT_EQ(run("expect-covered\n"), 0);
  bg->setContentSize({100, 70});  // rows 0-29 from the top stay clear
  fails("expect-covered\n", "test:1: expect-covered: rows 0-29 undrawn");
  bg->setContentSize({90, 100});
  fails("expect-covered\n", "columns 90-99 undrawn");
  bg->setContentSize({100, 100});
  bg->setOpacity(100);  // drawn, but mostly the clear colour shows
  fails("expect-covered\n", "rows 0-99 undrawn");
  bg->setOpacity(255);
  // Zero for both factors multiplies the new and the old colour by 0, which wipes the square clear
  // again. It spans y 40 to 50 from the bottom, hence rows 50-59 from the top, and 10 x 10 = 100
  // pixels.
  box(screen, "hole", 40, 40, 10, 10, 1)->setBlendFunc({eng::BlendFactor::Zero, eng::BlendFactor::Zero});
  fails("expect-covered\n", "100 pixels undrawn in x 40-49, y 50-59");
}

TEST_F(PictureStepTest, InsideAndOverlapCountEveryNodeOfTheNameAndTheOffScreenPart) {
  // The pieces are the bowl's children; the bowl's own pixels are measured without them.
  eng::Node* bowl = box(screen, "bowl", 10, 10, 60, 60);
  box(bowl, "piece", 5, 5, 10, 10);
  eng::Node* second = box(bowl, "piece", 40, 40, 10, 10);
  EXPECT_EQ(run("expect-inside piece bowl\nexpect-inside piece screen\nexpect-overlap piece bowl 1\n"), 0);
  second->setPosition({55, 40});  // half of one of the two pieces sticks out: 75 % inside
  EXPECT_EQ(run("expect-inside piece bowl 0.75\n"), 0);
  fails("expect-inside piece bowl\n", "75.0% of the pixels of 'piece' are inside 'bowl'");
  // The bowl now spans x -30 to 30, so half of its 60 columns are off screen. They still count in
  // the total; measured on the visible part alone, the step would pass.
  bowl->setPosition({-30, 10});  // the bowl is partly off screen
  fails("expect-inside bowl screen\n", "of the pixels of 'bowl' are inside 'screen'");
  fails("expect-inside cup screen\n", "no visible node named 'cup'");
}

TEST_F(PictureStepTest, BoxesAreFramePixelsFromTheTopLeftAndMeasureCentringAndStanding) {
  // Design y grows upwards, frame rows downwards: a cup at y 40-60 draws rows 40-59 of 100.
  box(screen, "cup", 20, 40, 30, 20);
  box(screen, "cup", 50, 40, 10, 20);  // every node of the name together
  box(screen, "counter", 0, 0, 100, 40);
  box(screen, "shelf", 0, 0, 100, 30);
  box(screen, "wide", -30, 80, 160, 10);  // reaches beyond both sides of the frame
  ASSERT_EQ(run("print-box cup\nprint-box wide\n"), 0);
  // The box runs from the first pixel to just past the last: the two cups together span x 20 to 50
  // and 50 to 60, and y 40 to 60 is the same from either end of a frame of 100.
  EXPECT_NE(std::find(trace.begin(), trace.end(), "box cup 20 40 60 60"), trace.end());
  EXPECT_NE(std::find(trace.begin(), trace.end(), "box wide -30 10 130 20"), trace.end());
  // 0.21 is 0.01 away from the measured 0.200, inside the tolerance of 0.02 given as the last
  // argument.
  EXPECT_EQ(run("expect-box cup 0.2 0.4 0.6 0.6\nexpect-box cup 0.21 0.4 0.6 0.6 0.02\n"), 0);
  fails("expect-box cup 0.25 0.4 0.6 0.6\n", "'cup' draws 0.200 0.400 0.600 0.600 of the frame");
  // The cups span 20 to 60, so their middle is at 40, a tenth of the frame left of 50. The
  // tolerance of 0.1 just admits that, the default does not.
  EXPECT_EQ(run("expect-centred wide\nexpect-centred cup 0.1\n"), 0);
  fails("expect-centred cup\n", "the middle of 'cup' is 10.0% of the frame left of its centre line");
  // The cup's foot is at y 40. The counter ends at 40, a gap of 0, and the shelf at 30, a gap of
  // 10, which passes when allowed and fails against the default of 8.
  EXPECT_EQ(run("expect-on cup counter 0\nexpect-on cup shelf 10\n"), 0);
  fails("expect-on cup shelf\n", "the foot of 'cup' is 10 px above the top of 'shelf' (expected within 8)");
  fails("expect-on counter cup\n", "the foot of 'counter' is 60 px below the top of 'cup'");
  fails("expect-on cup nothing\n", "no visible node named 'nothing'");
}

TEST_F(PictureStepTest, SeenMeansTheFrameChangesWhereTheNodeIsLeftOut) {
  box(screen, "bg", 0, 0, 100, 100, 0);
  eng::Node* knife = box(screen, "knife", 20, 20, 20, 20, 1);
  // Needs a colour other than the background's: leaving out a node of the same colour would change
  // no pixel, and the knife would count as unseen.
  knife->setColor(eng::Color3B(10, 10, 200));
  eng::Node* cover = box(screen, "cover", 0, 0, 100, 100, 2);
  cover->setVisible(false);
  EXPECT_EQ(run("expect-seen knife 1\n"), 0);
  cover->setVisible(true);  // drawn, but behind another picture
  fails("expect-seen knife\n", "only 0.0% of the pixels of 'knife' are seen");
  EXPECT_TRUE(knife->isVisible()) << "the node left out is put back";
}

TEST_F(PictureStepTest, OpaqueMeasuresASavedPictureOfTheWritableFolder) {
  TempDir dir;
  eng::FileUtils::get().setWritablePath(dir.path());
  eng::Image picture(10, 10);
  // Fills 3 of the 10 rows, so 30 of 100 pixels are opaque. The step below takes 0.3 as both
  // minimum and maximum, which shows that the bounds themselves are allowed.
  for (int x = 0; x < 10; ++x)
    for (int y = 0; y < 3; ++y) picture.setPixel(x, y, 0xff0000ffu);
  ASSERT_TRUE(picture.save(dir.path() + "Salad.png"));
  EXPECT_EQ(run("expect-opaque Salad.png 0.3 0.3\n"), 0);
  fails("expect-opaque Salad.png 0.5 1\n", "Salad.png is 30.0% opaque");
  fails("expect-opaque Sandwich.png 0 1\n", "cannot read the picture Sandwich.png");
}

TEST_F(PictureStepTest, HoldAndDragAtTakeFramePixelsFromTheTopLeft) {
  listen();
  ASSERT_EQ(run("hold-at 10 20 0.05\ndrag-at 0 0 30 0 0.05\n"), 0);
  // Rows count down from the top and touch positions up from the bottom: row 20 of 100 becomes y
  // 80, and the drag along row 0 stays at y 100.
  EXPECT_EQ(touches.front(), "began 0 10 80");
  EXPECT_EQ(touches[touches.size() - 2], "moved 0 30 100");
  eng::Engine::get().eventDispatcher().setEnabled(false);
  EXPECT_EQ(run("expect-input off\n"), 0);
  fails("expect-input on\n", "touches do not reach the game");
  // The dispatcher belongs to the one engine and not to this fixture, so the test switches it back
  // on itself.
  eng::Engine::get().eventDispatcher().setEnabled(true);
}

}  // namespace
}  // namespace host

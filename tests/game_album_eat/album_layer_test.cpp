// The photo overlay: the snapshot in its frame, saving to the album and sharing behind the
// permission answer, closing, and the overlay's own scene file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AblumLayer.h"
#include "common/RuntimePermission/android/RuntimePermissionManager.h"
#include "common/ads/ParentalGate.h"
#include "common/component/DynObject.h"
#include "common/files/FileUtility.h"
#include "common/framework/MyDialog.h"
#include "common/systemfunction/NativeEntryPoints.h"
#include "common/toolkit/EatSprite.h"
#include "eat_fixture.h"
#include "platform/file_utils.h"
#include "platform/host_object.h"
#include "platform/storage.h"
#include "render/clipping_node.h"
#include "render/render_target.h"
#include "render/sprite.h"
#include "ui/widget.h"

namespace {

using eat_test::EatTest;

// Answers the methods of one bridge; remembers the calls as "name args".
class FakeHost : public eng::HostObject {
 public:
  // Takes the (name, signature) pairs that the bridge will claim to have. The Ptr holds the host
  // from the start, so it outlives the autorelease pool that createAutoreleased puts it in.
  static eng::Ptr<FakeHost> make(std::vector<std::pair<std::string, std::string>> methods) {
    eng::Ptr<FakeHost> host(eng::createAutoreleased<FakeHost>());
    host->methods = std::move(methods);
    return host;
  }
  bool hasMethod(const std::string& name, const std::string& signature) const override {
    for (auto& m : methods) {
      // Both parts must match exactly, so a lookup with the right name but another signature is
      // told that the method does not exist.
      if (m.first == name && m.second == signature) return true;
    }
    return false;
  }
  eng::HostValue call(const std::string& name, const std::string&,
                      const std::vector<eng::HostValue>& args) override {
    // Five characters are dropped, the length of the prefix, so the entry starts with the method
    // name. callsOf relies on that.
    calls.push_back(eng::formatHostCall(name, args).substr(5));  // without "host "
    // The only method with a real answer. The member is read at call time, so a test can change
    // storage after SetUp and the next call sees it.
    if (name == "getSdCardPath") return storage;
    return eng::HostValue();
  }
  std::vector<std::string> callsOf(const std::string& name) const {
    std::vector<std::string> out;
    for (const std::string& c : calls) {
      // Matches at position 0 only, so a name inside an argument does not count. It is a prefix
      // test, though: a method whose name begins with another's would be listed under both.
      if (c.rfind(name, 0) == 0) out.push_back(c);
    }
    return out;
  }
  std::vector<std::pair<std::string, std::string>> methods;
  std::vector<std::string> calls;
  std::string storage;
};

// A small overlay scene: a 400 x 500 frame window inside the panel, the three buttons, the
// opening sound and short "in" / "out" animations.
const char* kAlbumScene = R"({
  "root": { "type": "node", "name": "root", "size": [640, 960], "children": [
    { "type": "image", "name": "popup_bg", "picture": "test/panel.png", "position": [320, 480],
      "children": [
        { "type": "panel", "name": "contanier", "size": [400, 500], "position": [50, 50], "clip": true },
        { "type": "button", "name": "btn_ablum", "normal": "test/button.png", "position": [100, 20] },
        { "type": "button", "name": "btn_share", "normal": "test/button.png", "position": [300, 20] },
        { "type": "button", "name": "btn_close", "normal": "test/button.png", "position": [480, 580] },
        { "type": "node", "name": "showAudio", "children": [
          { "type": "node", "name": "Audio",
            "components": [ { "type": "Audio", "file": "test/open.mp3", "loop": false, "volume": 1 } ] } ] } ] } ] },
  "timeline": { "duration": 30, "speed": 60,
    "animations": [ { "name": "in", "start": 0, "end": 12 }, { "name": "out", "start": 15, "end": 27 } ],
    "tracks": [ { "node": "popup_bg", "property": "opacity",
                  "frames": [ { "frame": 0, "value": 0 }, { "frame": 12, "value": 255 },
                              { "frame": 15, "value": 255 }, { "frame": 27, "value": 0 } ] } ] }
})";

// No panel, window, buttons or timeline: used to show that the overlay copes when its lookups find
// nothing.
const char* kNoFrameScene = R"({ "root": { "type": "node", "name": "root", "size": [640, 960] } })";

// Fixture with two fake bridges, one for system calls and one for permissions, and a running
// screen for the overlay. A typical test opens the overlay, presses a button, gives the permission
// answer and then steps frames, because the work is put off until after the answer. What came of
// it is read from the fakes' call lists and from the scratch folders.
class AlbumTest : public EatTest {
 protected:
  void SetUp() override {
    EatTest::SetUp();
    // The window's place on screen follows from this size. Centred at (320, 480), a 500 x 600
    // panel has its corner at (70, 180), and the window at (50, 50) inside it starts at (120,
    // 230).
    writePicture("android/test/panel.png", 500, 600);
    writePicture("android/test/button.png", 60, 60);
    writePicture("android/test/mask.png", 200, 100);
    writeResource("android/test/open.mp3", "a sound for the recording back end");
    // The scene is JSON text, stored under the .csb name by which the tests ask for it.
    writeResource("studio/test/album.csb", kAlbumScene);
    writeResource("studio/test/bare.csb", kNoFrameScene);
    storage = scratch("sdcard");
    std::filesystem::create_directories(storage);

    system = FakeHost::make(
        {{"cacheMoreGame", "()V"},
         {"showMoreGame", "()V"},
         {"listAssetFiles", "(Ljava/lang/String;)I"},
         {"getSdCardPath", "()Ljava/lang/String;"},
         {"refreshDCIM", "(Ljava/lang/String;)V"},
         {"sendEmailAndFilePic", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"}});
    system->storage = storage;
    cache = scratch("cache");
    eng::FileUtils::get().setCachePath(cache);
    // The JNI signature takes an int and a long and returns nothing. The int is the request code
    // that comes back with the answer.
    permissions = FakeHost::make({{"requestRuntimePermissions", "(IJ)V"}});
    // The native side must have both bridges before a test opens an overlay or presses a button.
    // The two Ptr members keep the fakes alive for the whole test.
    Java_com_common_android_jni_ToviSystemFunction_nativeInit(system.get());
    Java_com_common_android_permission_PermissionJNI_nativeInit(permissions.get());
    // Static members shared by all overlays; the mail call expected in the sharing test is built
    // from these two texts.
    AblumLayer::mailTitle = "Zorvik";
    AblumLayer::mailcontent = "Come and cook with me!";
    // The grown-ups' question before a mail has tests of its own (tests/game_parents); kept in
    // memory only, so no store is written.
    eng::Storage::get().setBool(ParentalGate::kStoreKey, false);

    // Stands for the game screen below the overlay. It is already running when a test begins, so
    // an overlay added to it enters at once.
    screen = eng::Layer::create();
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(screen);
    runScene(scene);
  }
  // A snapshot of `w` x `h` pixels, half red, half transparent (rows top-down: red on top).
  eng::RenderTarget* snapshot(int w, int h) {
    eng::RenderTarget* target = eng::RenderTarget::create(w, h);
    // image() gives only read access, so the const is cast away to write the pixels directly,
    // without drawing anything.
    eng::Image& image = const_cast<eng::Image&>(target->image());
    // For a height of 960 the red rows are 0 to 479. The rest is left as create() made it, and the
    // tests expect it to read as 0.
    for (int y = 0; y < h / 2; ++y) {
      for (int x = 0; x < w; ++x) image.setPixel(x, y, eng::premultiply(230, 40, 40, 255));
    }
    return target;
  }
  // The overlay on the screen at z-order 30, as the eating screens add it, with "in" played.
  AblumLayer* open(const std::string& scene = "test/album.csb", const std::string& mask = "") {
    AblumLayer* album = AblumLayer::create(scene);
    // ASSERT macros return without a value, so a helper that returns a pointer cannot use them. It
    // records the failure and returns null, and the callers assert again to stop the test.
    EXPECT_NE(album, nullptr);
    if (!album) return nullptr;
    screen->addChild(album, AblumLayer::kZOrder);
    // Set before the snapshot arrives, since the kind of photo depends on it: a clipping node with
    // a mask, a plain sprite without one.
    album->setMaskPath(mask);
    album->setRender(snapshot(720, 960));
    // The "in" animation takes 12 frames at 60 per second, 0.2 s, so after half a second the entry
    // is over and input is back on.
    run(0.5f);
    return album;
  }
  // Finds the button by its node name and hands it straight to the overlay's touch handler, past
  // the dispatcher. So it works whether or not input is held off, and even for an overlay that was
  // never added to a screen. A missing button ends only this helper, not the calling test.
  void press(AblumLayer* album, const std::string& button) {
    auto* widget = album->getStudioLayer()->getNodeByName<eng::Widget>(button);
    ASSERT_NE(widget, nullptr) << button;
    album->touchEnd(widget);
  }
  // Plays the host's part by calling the native entry point. In these tests code 1 belongs to
  // saving and 2 to sharing; the answer goes to whichever callback is installed at that moment.
  static void answer(int code, bool granted) {
    Java_com_common_android_permission_PermissionJNI_nativeNotifyGranted(code, granted);
  }
  std::vector<std::filesystem::path> filesIn(const std::string& folder) const {
    std::vector<std::filesystem::path> out;
    // Iterating over a missing folder would throw, so it counts as empty, and a test can check
    // that nothing was saved even though the folder was never made.
    if (!std::filesystem::is_directory(folder)) return out;
    // Lists one level only, subfolders included, in no guaranteed order. Callers therefore compare
    // counts or check that names differ.
    for (auto& e : std::filesystem::directory_iterator(folder)) out.push_back(e.path());
    return out;
  }
  MyDialog* dialog() const {
    // Looks only at direct children of the running scene and returns the first dialog found, or
    // null. A dialog left over from an earlier step would be returned too.
    for (eng::Node* child : eng::Engine::get().getRunningScene()->getChildren()) {
      if (auto* d = dynamic_cast<MyDialog*>(child)) return d;
    }
    return nullptr;
  }

  eng::Ptr<FakeHost> system, permissions;
  eng::Node* screen = nullptr;
  std::string storage, cache;
};

TEST_F(AlbumTest, MadeByClassNameWithItsOwnScene) {
  // Does not skip the test: the expectations below hold with or without the built scene.
  if (!eng::FileUtils::get().isFileExist(AblumLayer::kDefaultScene)) {
    // The registry still makes it: an empty scene gives an overlay without nodes.
    GTEST_LOG_(INFO) << "the built overlay scene is not there";
  }
  auto* album = dynamic_cast<AblumLayer*>(DynObject::createDynObject("AblumLayer"));
  ASSERT_NE(album, nullptr);
  // The overlay has no parent here, so this reference is what holds it while it is examined.
  eng::Ptr<AblumLayer> keep(album);
  EXPECT_EQ(album->getSceneFile(), "popLayer/albumLayer.csb");
  EXPECT_NE(album->getStudioLayer(), nullptr);
  EXPECT_EQ(album->getStudioLayer()->getParent(), album);
  EXPECT_TRUE(album->getMaskPath().empty());
  EXPECT_TRUE(album->getSharePath().empty());
  EXPECT_EQ(album->getImage(), nullptr);
}

TEST_F(AlbumTest, EntryHoldsInputOffUntilInHasPlayed) {
  // Forget sounds from the set-up, so that the counts below belong to the overlay alone.
  audio->calls.clear();
  AblumLayer* album = AblumLayer::create("test/album.csb");
  ASSERT_NE(album, nullptr);
  screen->addChild(album, AblumLayer::kZOrder);  // enters at once: the screen is running
  EXPECT_FALSE(inputOn()) << "off from the end of the entry";
  EXPECT_TRUE(audio->callsOf("playEffect").empty()) << "the sound waits 0.01 s";
  step();
  ASSERT_EQ(audio->callsOf("playEffect").size(), 1u);
  EXPECT_NE(audio->callsOf("playEffect")[0].path.find("test/open.mp3"), std::string::npos);
  EXPECT_FALSE(inputOn());
  // Longer than the 0.2 s that "in" lasts, so the animation has ended by the next check.
  run(0.3f);
  EXPECT_TRUE(inputOn()) << "back once \"in\" has ended";
}

TEST_F(AlbumTest, ASceneWithoutAnimationsStillGivesInputBack) {
  AblumLayer* album = AblumLayer::create("test/bare.csb");
  ASSERT_NE(album, nullptr);
  screen->addChild(album, AblumLayer::kZOrder);
  // With no "in" to play, its end can never be what turns input on again. A few frames must be
  // enough, or the player would be locked out.
  step(3);
  EXPECT_TRUE(inputOn());
}

TEST_F(AlbumTest, TheSnapshotCoversTheFrameWindowUpright) {
  AblumLayer* album = open();
  ASSERT_NE(album, nullptr);
  ASSERT_NE(album->getImage(), nullptr);
  EXPECT_EQ(album->getImage()->width(), 720);
  EXPECT_EQ(album->getImage()->height(), 960);
  // Row 10 lies in the red half and row 950 in the transparent one, so a picture kept upside down
  // would fail both checks.
  EXPECT_EQ(album->getImage()->pixel(10, 10), eng::premultiply(230, 40, 40, 255)) << "top row first";
  EXPECT_EQ(album->getImage()->pixel(10, 950), 0u);
  auto* photo = dynamic_cast<eng::Sprite*>(album->getPhoto());
  ASSERT_NE(photo, nullptr);
  eng::Node* container = album->getStudioLayer()->getNodeByName("contanier");
  EXPECT_EQ(photo->getParent(), container);
  // The larger ratio wins, so the photo fills the window and spills over on one side: 400 / 720 =
  // 0.5556 against 500 / 960 = 0.5208. It is drawn 400 wide and about 533 high, and the window
  // clips the extra height.
  EXPECT_NEAR(photo->getScale(), 0.5556, 1e-4) << "max(500 / 960, 400 / 720)";
  // The middle of the 400 x 500 window, in the window's own coordinates.
  EXPECT_EQ(photo->getPosition(), eng::Vec2(200, 250));
  EXPECT_FALSE(photo->isFlippedY()) << "our render targets already show upright";
  // A second snapshot replaces the first.
  album->setRender(snapshot(100, 100));
  EXPECT_EQ(container->getChildrenCount(), 1u);
  EXPECT_EQ(album->getImage()->width(), 100);
  // For a square of 100 the ratios are 500 / 100 = 5 and 400 / 100 = 4, so this time the height
  // decides.
  EXPECT_NEAR(album->getPhoto()->getScale(), 5.0, 1e-4);
}

TEST_F(AlbumTest, OnScreenThePhotoShowsItsTopHalfAtTheTopInsideTheWindowOnly) {
  AblumLayer* album = open();
  ASSERT_NE(album, nullptr);
  eng::RenderTarget* shot = eng::RenderTarget::create(640, 960);
  ASSERT_NE(shot, nullptr);
  shot->drawNode(eng::Engine::get().getRunningScene());
  const eng::Image& picture = shot->image();
  const uint32_t red = eng::premultiply(230, 40, 40, 255);
  // The window spans (120, 230)-(520, 730); the photo's red upper half covers y 480 and up.
  EXPECT_EQ(picture.pixel(320, 960 - 700), red) << "upper half, upright";
  EXPECT_EQ(picture.pixel(130, 960 - 490), red);
  EXPECT_NE(picture.pixel(320, 960 - 300), red) << "the lower half is see-through";
  // Without clipping the photo would reach up to about 480 + 267 = 747, so y 740 would be red. The
  // window's edge at 730 is what cuts it off.
  EXPECT_NE(picture.pixel(320, 960 - 740), red) << "clipped to the window";
  EXPECT_NE(picture.pixel(110, 960 - 600), red);
}

TEST_F(AlbumTest, AMaskShapesThePhotoBehindThePanelsChildren) {
  AblumLayer* album = open("test/album.csb", "test/mask.png");
  ASSERT_NE(album, nullptr);
  auto* clip = dynamic_cast<eng::ClippingNode*>(album->getPhoto());
  ASSERT_NE(clip, nullptr);
  eng::Node* panel = album->getStudioLayer()->getNodeByName("popup_bg");
  EXPECT_EQ(clip->getParent(), panel);
  // Below zero, so the photo is drawn behind the panel's other children, which sit at 0 or above.
  EXPECT_EQ(clip->getLocalZOrder(), -1);
  EXPECT_FLOAT_EQ(clip->getAlphaThreshold(), 0.01f);
  ASSERT_NE(clip->getStencil(), nullptr);
  // The middle of the 500 x 600 panel; the masked photo is placed by the panel and not by the
  // window.
  EXPECT_EQ(clip->getStencil()->getPosition(), eng::Vec2(250, 300));
  ASSERT_EQ(clip->getChildrenCount(), 1u);
  eng::Node* photo = clip->getChildren()[0];
  // The mask is 200 x 100, so the photo must cover 210 x 110. The ratios are 210 / 720 = 0.2917
  // and 110 / 960 = 0.1146, and the larger one is used, as for the window.
  EXPECT_NEAR(photo->getScale(), 210.0 / 720.0, 1e-5) << "covers the mask plus 10 x 10";
  EXPECT_EQ(photo->getPosition(), eng::Vec2(250, 300));
  // With a mask the photo goes into the clipping node instead of the window, not into both.
  EXPECT_EQ(album->getStudioLayer()->getNodeByName("contanier")->getChildrenCount(), 0u);
}

TEST_F(AlbumTest, WithoutAFrameNothingIsShownButThePictureIsKept) {
  AblumLayer* album = open("test/bare.csb");
  ASSERT_NE(album, nullptr);
  EXPECT_EQ(album->getPhoto(), nullptr);
  ASSERT_NE(album->getImage(), nullptr);
  EXPECT_EQ(album->getImage()->width(), 720);
  // A null snapshot is accepted and drops the picture that was kept.
  album->setRender(nullptr);
  EXPECT_EQ(album->getImage(), nullptr);
}

TEST_F(AlbumTest, SavingAsksForThePermissionThenWritesAnAlbumPictureEachTime) {
  AblumLayer* album = open();
  ASSERT_NE(album, nullptr);
  press(album, "btn_ablum");
  ASSERT_EQ(permissions->calls.size(), 1u);
  // The request code comes first, and it must equal the code given to answer() below for the save
  // to go ahead.
  EXPECT_EQ(permissions->calls[0], "requestRuntimePermissions 1 8388608");
  EXPECT_TRUE(RuntimePermissionManager::getInstance()->hasResultCallback());
  answer(1, true);
  EXPECT_TRUE(logged("info -------->anroid runtime permisson was granted,requestcode = 1"));
  EXPECT_TRUE(filesIn(storage + "/Zorvik").empty()) << "the save waits for the next frame";
  // The answer only schedules the save. These frames let it run, and with it the message.
  step(2);
  auto pictures = filesIn(storage + "/Zorvik");
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0].extension(), ".jpg");
  EXPECT_EQ(system->callsOf("refreshDCIM").size(), 1u);
  MyDialog* message = dialog();
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->getText(), "Image was saved to your Camera Roll!");
  EXPECT_TRUE(inputOn());
  message->removeFromParent();

  // Permission is asked for and answered again for the second save; a grant is not taken as
  // lasting.
  press(album, "btn_ablum");
  answer(1, true);
  step(2);
  pictures = filesIn(storage + "/Zorvik");
  ASSERT_EQ(pictures.size(), 2u) << "a second save is a second picture";
  EXPECT_NE(pictures[0].filename(), pictures[1].filename());
}

TEST_F(AlbumTest, ASaveThatFailsSaysSoAndGivesInputBack) {
  // Done after SetUp, which is early enough: the fake looks at this member when it is asked for
  // the path.
  system->storage.clear();  // the device gives no storage
  AblumLayer* album = open();
  ASSERT_NE(album, nullptr);
  press(album, "btn_ablum");
  answer(1, true);
  step(2);
  MyDialog* message = dialog();
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->getText(), "Failed, Please enable photo access in Privacy Setting!");
  // Input must come back on the failing path as well, or the player could not dismiss the message.
  EXPECT_TRUE(inputOn());
  EXPECT_TRUE(system->callsOf("refreshDCIM").empty());
}

TEST_F(AlbumTest, ARefusedOrUnknownAnswerDoesNothing) {
  AblumLayer* album = open();
  ASSERT_NE(album, nullptr);
  press(album, "btn_ablum");
  answer(1, false);
  EXPECT_TRUE(logged("info -------->anroid runtime permisson was not  granted,requestcode = 1"));
  // Granted, but 7 is neither the save's code nor the share's, so it must start nothing.
  answer(7, true);
  // Work after an answer is put off to a later frame, so checking at once would prove nothing.
  step(3);
  EXPECT_TRUE(filesIn(storage + "/Zorvik").empty());
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_TRUE(inputOn());
  EXPECT_TRUE(system->callsOf("sendEmailAndFilePic").empty());
}

TEST_F(AlbumTest, SharingWritesOneOpaquePictureAndMailsIt) {
  AblumLayer* album = open();
  ASSERT_NE(album, nullptr);
  press(album, "btn_share");
  ASSERT_EQ(permissions->calls.size(), 1u);
  EXPECT_EQ(permissions->calls[0], "requestRuntimePermissions 2 8388608");
  answer(2, true);
  step(2);
  std::string path = album->getSharePath();
  ASSERT_FALSE(path.empty());
  // A match at position 0 means that the path starts with the share folder.
  EXPECT_EQ(path.rfind(cache + "/shareCache/share/", 0), 0u)
      << path << ": a cache, not the player's pictures";
  EXPECT_EQ(std::filesystem::path(path).extension(), ".png");
  ASSERT_EQ(system->callsOf("sendEmailAndFilePic").size(), 1u);
  EXPECT_EQ(system->callsOf("sendEmailAndFilePic")[0],
            "sendEmailAndFilePic \"Zorvik\" \"Come and cook with me!\" \"" + path + "\"");
  // The file is read back from disk, so the checks cover what the mail would really attach and not
  // the overlay's own copy.
  eng::Image shared;
  ASSERT_TRUE(shared.load(path));
  EXPECT_EQ(shared.width(), 720);
  // The top byte of a pixel is its alpha, and 255 is fully opaque.
  EXPECT_EQ(shared.pixel(5, 5) >> 24, 255u);
  EXPECT_EQ(shared.pixel(5, 955), 0xff000000u) << "transparent parts come out black, not see-through";
  EXPECT_TRUE(inputOn()) << "sharing leaves input alone";

  press(album, "btn_share");
  answer(2, true);
  step(2);
  // An overlay remembers the path it has written, so another share of the same photo mails the
  // file that is already there.
  EXPECT_EQ(album->getSharePath(), path);
  EXPECT_EQ(filesIn(cache + "/shareCache/share").size(), 1u) << "the second share reuses the file";
  EXPECT_EQ(system->callsOf("sendEmailAndFilePic").size(), 2u);

  // Shares from later overlays: each its own picture, and a mail still sending an earlier one
  // keeps it (the old ones go later: tests/saves).
  for (int share = 0; share < 3; ++share) {
    // The earlier overlays stay on the screen. Each press still has to make the newest overlay the
    // one that gets the answer.
    AblumLayer* next = open();
    ASSERT_NE(next, nullptr);
    press(next, "btn_share");
    answer(2, true);
    step(2);
    ASSERT_FALSE(next->getSharePath().empty());
    auto left = filesIn(cache + "/shareCache/share");
    // One file from the first overlay plus one for each round so far: 2, 3, then 4.
    ASSERT_EQ(left.size(), size_t(share) + 2);
    EXPECT_TRUE(std::filesystem::exists(path)) << "the first mail's picture";
    EXPECT_TRUE(std::filesystem::exists(next->getSharePath()));
  }
  EXPECT_TRUE(filesIn(storage).empty()) << "nothing shared lands in the player's pictures";
}

TEST_F(AlbumTest, NoCacheFolderMeansNoShareAndNoMail) {
  // The temporary stream closes at the end of the statement, so the file exists before the cache
  // path points at it. A regular file stops folders from being made beneath it whatever rights the
  // test runs with.
  std::ofstream(scratch("in-the-way")) << "a file where the cache folder should be";
  eng::FileUtils::get().setCachePath(scratch("in-the-way"));
  AblumLayer* album = open();
  ASSERT_NE(album, nullptr);
  EXPECT_EQ(album->newSharePath(), "");
  press(album, "btn_share");
  answer(2, true);
  step(2);
  EXPECT_TRUE(album->getSharePath().empty());
  EXPECT_TRUE(system->callsOf("sendEmailAndFilePic").empty());
}

TEST_F(AlbumTest, CloseplaysOutThenLeavesAndCallsBack) {
  AblumLayer* album = open();
  ASSERT_NE(album, nullptr);
  // Closing takes the overlay off its parent, which may be its last owner. Without this reference
  // the getParent() calls afterwards could read a destroyed object.
  eng::Ptr<AblumLayer> keep(album);
  int closed = 0;
  bool attachedAtCallback = true;
  // The overlay is captured as a plain pointer. The callback is stored in the overlay itself, so a
  // Ptr here would make it own itself and never be freed.
  album->closeCallback = [&closed, &attachedAtCallback, album] {
    ++closed;
    attachedAtCallback = album->getParent() != nullptr;
  };
  press(album, "btn_close");
  EXPECT_FALSE(inputOn());
  step();
  // "out" runs for 12 frames, 0.2 s, so after a single step the overlay must still be attached.
  // The 0.4 s that follow are enough to finish it.
  EXPECT_EQ(album->getParent(), screen);
  run(0.4f);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(attachedAtCallback) << "called after the overlay left";
  EXPECT_EQ(album->getParent(), nullptr);
  EXPECT_TRUE(inputOn());
  // The manager is shared and outlives the overlay, so no callback leading back into the overlay
  // may remain.
  EXPECT_FALSE(RuntimePermissionManager::getInstance()->hasResultCallback());
}

TEST_F(AlbumTest, AnAnswerAfterTheOverlayLeftReachesNobody) {
  AblumLayer* album = open();
  ASSERT_NE(album, nullptr);
  press(album, "btn_ablum");
  // The pointer is not used after this line, since the removal may release the overlay.
  album->removeFromParent();
  answer(1, true);
  step(3);
  EXPECT_TRUE(filesIn(storage + "/Zorvik").empty());
  // Destroyed while its callback is still installed (it never entered, so no exit call-in ran).
  {
    // Never added to a parent, so only its destruction can take the callback out of the manager.
    eng::Ptr<AblumLayer> loose(AblumLayer::create("test/album.csb"));
    ASSERT_NE(loose, nullptr);
    press(loose.get(), "btn_share");
    EXPECT_TRUE(RuntimePermissionManager::getInstance()->hasResultCallback());
  }
  step();  // the autorelease pool lets go of it
  // If the callback were still installed, this answer would call into an object that no longer
  // exists.
  answer(2, true);
  step(2);
  EXPECT_TRUE(system->callsOf("sendEmailAndFilePic").empty());
}

TEST_F(AlbumTest, TheBackKeyAsksAsOnAnyScreenAndTheOverlayStays) {
  int asked = 0;
  // Counts the calls and returns true each time, because asked has already been raised to at least
  // 1 when it is compared.
  BaseStepLayer::keyBack = [&asked] { return ++asked > 0; };
  AblumLayer* album = open();
  ASSERT_NE(album, nullptr);
  backKey();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(album->getParent(), screen);
}

TEST_F(AlbumTest, StorageFoldersAreMadeOnceAndFilesAreNotFolders) {
  EXPECT_EQ(FileUtility::getStoragePath(), storage);
  system->storage = storage + "/";
  EXPECT_EQ(FileUtility::getStoragePath(), storage) << "no trailing slash";
  std::string folder = storage + "/made";
  EXPECT_TRUE(FileUtility::createDirectory(folder));
  EXPECT_TRUE(FileUtility::createDirectory(folder)) << "already there";
  std::ofstream(storage + "/plain") << "x";
  EXPECT_FALSE(FileUtility::createDirectory(storage + "/plain"));
  // The parent here is a regular file, so making the missing level has to fail as well.
  EXPECT_FALSE(FileUtility::createDirectory(storage + "/plain/deeper"));
  // Parents are made too, none of them writable by others, whatever the umask allows.
  mode_t umask = ::umask(0);
  // With the umask at 0 nothing is masked off, so the modes checked below are the ones the
  // function itself asks for.
  EXPECT_TRUE(FileUtility::createDirectory(storage + "/missing/deeper"));
  ::umask(umask);
  // The first folder was made under the process's own umask and the other two under 0; all three
  // must come out as 0755.
  for (const char* level : {"/made", "/missing", "/missing/deeper"}) {
    EXPECT_EQ(std::filesystem::status(storage + level).permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0755))
        << level;
  }
  EXPECT_FALSE(FileUtility::createDirectory(""));
}

#ifdef ZORVIK_ALBUM_SCENE_JSON
TEST_F(AlbumTest, TheGamesOverlaySceneHasWhatTheCodeNames) {
  std::ifstream in(ZORVIK_ALBUM_SCENE_JSON);
  ASSERT_TRUE(in.good());
  std::stringstream text;
  text << in.rdbuf();
  // The game's scene is copied into the test resources, so it is loaded through the same path as
  // the small ones.
  writeResource("studio/test/game_album.csb", text.str());
  AblumLayer* album = open("test/game_album.csb");
  ASSERT_NE(album, nullptr);
  StudioLayer* layer = album->getStudioLayer();
  // The code finds these nodes by name at run time, so a node renamed in the scene would go
  // unnoticed by the compiler.
  for (const char* name : {"btn_ablum", "btn_share", "btn_close", "contanier", "popup_bg", "showAudio"}) {
    EXPECT_NE(layer->getNodeByName(name), nullptr) << name;
  }
  ASSERT_NE(layer->getAction(), nullptr);
  EXPECT_TRUE(layer->getAction()->hasAnimation("in"));
  EXPECT_TRUE(layer->getAction()->hasAnimation("out"));
  auto* photo = album->getPhoto();
  ASSERT_NE(photo, nullptr);
  // The same covering rule for a 440 x 560 window: 440 / 720 = 0.6111 beats 560 / 960 = 0.5833, so
  // the width decides.
  EXPECT_NEAR(photo->getScale(), 560.0 / 960.0 > 440.0 / 720.0 ? 560.0 / 960.0 : 440.0 / 720.0, 1e-4);
  EXPECT_TRUE(inputOn());
}

TEST_F(AlbumTest, TheGamesOverlaySceneKeepsFingersOffTheFoodBelow) {
  std::ifstream in(ZORVIK_ALBUM_SCENE_JSON);
  std::stringstream text;
  text << in.rdbuf();
  writeResource("studio/test/game_album.csb", text.str());
  writePicture("android/test/food.png", 600, 900);
  writePicture("android/test/bite.png", 20, 20);
  EatSprite* eat = eng::createAutoreleased<EatSprite>();
  ASSERT_TRUE(eat);
  eat->setCheckEnable(false);
  eat->bitePicture = "test/bite.png";
  eng::Sprite* food = eng::Sprite::create("test/food.png");
  ASSERT_NE(food, nullptr);
  food->setAnchorPoint(eng::Vec2(0, 0));
  // Anchored at its corner, the 600 x 900 food covers (10, 10) to (610, 910). Both (300, 80) and
  // (20, 900) lie on it, so a tap that got through the overlay would reach food.
  food->setPosition(10, 10);
  eat->addSprite(food);
  screen->addChild(eat);
  step();
  tap(eng::Vec2(300, 80));
  // Proves that a tap here does bite, without which the unchanged count at the end would mean
  // nothing.
  ASSERT_EQ(eat->getUpperBiteLayer()->getChildrenCount(), 1u) << "bites before the overlay";
  ASSERT_NE(open("test/game_album.csb"), nullptr);
  tap(eng::Vec2(300, 80));
  tap(eng::Vec2(20, 900));
  EXPECT_EQ(eat->getUpperBiteLayer()->getChildrenCount(), 1u) << "the overlay's mask takes every finger";
}
#endif

}  // namespace

// zorvik in a web page: the same game session and 60-per-second clock as the headless runner, with
// the page's fingers, mouse, keys and motion sensor as input and its canvas as the screen.
// The page (page/zorvik.js) starts main() with the options of its address and calls the
// exported zorvik_* functions below.
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "LoadingLayer.h"
#include "advert_card.h"
#include "audio/audio_engine.h"
#include "core/engine.h"
#include "core/scene.h"
#include "desktop_input.h"
#include "events/event_dispatcher.h"
#include "frame_resize.h"
#include "game_session.h"
#include "headless_runner.h"
#include "host_bridges.h"
#include "host_options.h"
#include "node_finder.h"
#include "platform/file_utils.h"
#include "platform/storage.h"
#include "render/frame_renderer.h"
#include "text/label.h"
#include "trace.h"
#include "ui/button.h"
#include "ui/text_widget.h"
#include "web_audio.h"

// The page's side (page/zorvik.js).
EM_JS(void, zorvik_js_present, (const uint8_t* rgba, int w, int h), { Zorvik.present(rgba, w, h); });
EM_JS(void, zorvik_js_open_url, (const char* url), { Zorvik.openUrl(UTF8ToString(url)); });
EM_JS(void, zorvik_js_share, (const char* subject, const char* body, const char* file),
      { Zorvik.share(UTF8ToString(subject), UTF8ToString(body), UTF8ToString(file)); });
EM_JS(void, zorvik_js_download, (const char* file), { Zorvik.download(UTF8ToString(file)); });
EM_JS(void, zorvik_js_ended, (), { Zorvik.ended(); });
EM_JS(void, zorvik_js_ready, (), { Zorvik.ready(); });

namespace {

// Where the page's file system keeps what lasts (mounted on the browser's database by the page).
constexpr const char* kDataFolder = "/data/";
// The demo advert's lettering, as the desktop's.
constexpr const char* kCardFont = "fonts/Quicksand-Bold.ttf";
// Where the page loads the game's resources (scripts/web packs them there).
constexpr const char* kResourceFolder = "/res/";
constexpr const char* kAlbumFolder = "/data/album/";
// After a stall (a hidden tab, a slow frame) the game goes on rather than racing to catch up.
constexpr int kMaxStepsPerTick = 8;
// A screen that has shown nothing new for this many frames is stepped on a slower timer instead
// of every display refresh: the game's clock keeps its pace, and a still screen costs almost
// nothing. A change on screen or any input brings the display's pace back.
constexpr int kStillFrames = 30;
constexpr int kStillTickMs = 100;
// How long before the first screen's end the game waits for the rest of its files.
constexpr double kFirstScreenMargin = 0.1;
// A motion reading older than this no longer holds the tilt; the arrow keys take over.
constexpr double kMotionSeconds = 1.0;

struct WebGame {
  host::HostOptions options;
  std::unique_ptr<host::HostBridges> bridges;
  std::unique_ptr<host::HeadlessRunner> runner;
  std::unique_ptr<host::GameSession> session;
  host::TwoFingerMouse mouse;
  host::TiltKeys tilt;
  double motion[3] = {0, 0, -1};
  double motionAt = -1e9;
  double last = 0, lag = 0;
  bool running = false;
  bool presentNext = true;       // the first frame, and the first after a resize
  bool waitingForFiles = false;  // the rest of the resources are still streaming in
  bool looping = false;          // a main loop runs (not a page stepped by its tests)
  int stillFrames = 0;
  bool slowPace = false;
};

WebGame* game = nullptr;

double nowSeconds() { return emscripten_get_now() / 1000.0; }

void sendTilt() {
  auto& events = eng::Engine::get().eventDispatcher();
  if (!events.isAccelerometerEnabled()) return;
  eng::Acceleration a;
  if (nowSeconds() - game->motionAt < kMotionSeconds) {
    a.x = game->motion[0], a.y = game->motion[1], a.z = game->motion[2];
  } else {
    // Held arrow keys tilt further every frame, as on the desktop.
    game->tilt.advance(host::HeadlessRunner::kFrameSeconds);
    game->tilt.sample(a.x, a.y, a.z);
  }
  a.timestamp = eng::Engine::get().getTotalTime();
  events.dispatchAcceleration(a);
}

void present() {
  const eng::Image& frame = eng::FrameRenderer::get().lastFrame();
  if (game->bridges->isCardShowing()) {
    // The --ads demo advert covers the whole frame, as on the desktop.
    static eng::Image card;
    if (card.width() != frame.width() || card.height() != frame.height())
      card = eng::Image(frame.width(), frame.height());
    host::paintAdvertCard(card, game->bridges->cardTimeLeft(), host::HostBridges::kDemoCardSeconds,
                          eng::FileUtils::get().fullPathForFilename(kCardFont));
    zorvik_js_present(card.data(), card.width(), card.height());
    return;
  }
  zorvik_js_present(frame.data(), frame.width(), frame.height());
}

// Runs `steps` frames of the 60-per-second clock, drawing only the last; false once the game ended.
bool step(int steps) {
  if (!game || !game->running) return false;
  for (int i = 0; i < steps; ++i) {
    if (!game->runner->advance()) {
      game->running = false;
      emscripten_cancel_main_loop();
      zorvik_js_ended();
      return false;
    }
  }
  auto& renderer = eng::FrameRenderer::get();
  renderer.renderFrame();
  // A still screen costs no copy to the page: only a changed picture (or the demo card's
  // countdown, or a new frame size) is presented.
  game->stillFrames = renderer.lastFrameChanged() ? 0 : game->stillFrames + 1;
  if (renderer.lastFrameChanged() || game->bridges->isCardShowing() || game->presentNext) {
    game->presentNext = false;
    present();
  }
  return true;
}

// Back to stepping at every display refresh (something moved, or a finger or key came).
void displayPace() {
  game->stillFrames = 0;
  if (!game->slowPace || !game->looping) return;
  game->slowPace = false;
  emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
}

void tick() {
  double now = nowSeconds();
  // In the background the game's clock stands still (the game stopped its animation).
  if (!eng::Engine::get().isAnimating()) {
    game->last = now, game->lag = 0;
    return;
  }
  game->lag += now - game->last;
  game->last = now;
  // The first screen needs only its own files; the rest streams in behind it, and the game waits at
  // the first screen's end until the rest is there.
  if (game->waitingForFiles && game->runner->screen() == "LoadingLayer" &&
      eng::Engine::get().getTotalTime() >= LoadingLayer::kShowSeconds - kFirstScreenMargin) {
    game->last = now, game->lag = 0;
    return;
  }
  int steps = int(game->lag / host::HeadlessRunner::kFrameSeconds);
  if (steps <= 0) return;
  game->lag -= steps * double(host::HeadlessRunner::kFrameSeconds);
  if (steps > kMaxStepsPerTick) steps = kMaxStepsPerTick, game->lag = 0;
  step(steps);
  if (!game->slowPace && game->stillFrames >= kStillFrames) {
    game->slowPace = true;
    emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, kStillTickMs);
  } else if (game->slowPace && game->stillFrames == 0) {
    displayPace();
  }
}

bool safeFile(const std::string& file) {
  return file.rfind(kDataFolder, 0) == 0 && file.find("..") == std::string::npos;
}

// A web page opens in a new tab.
bool openPage(const std::string& url) {
  zorvik_js_open_url(url.c_str());
  return true;
}

// Mail becomes the browser's share sheet (or a download of the picture).
bool sendMail(const host::Mail& mail) {
  if (!mail.attachment.empty() && !safeFile(mail.attachment)) return false;
  zorvik_js_share(mail.subject.c_str(), mail.body.c_str(), mail.attachment.c_str());
  return true;
}

eng::Vec2 design(float x, float y) { return eng::Engine::get().frameToDesign(eng::Vec2(x, y)); }

}  // namespace

extern "C" {

// Frames of the 60-per-second clock, for a page opened with ?step (tests): nothing moves between calls.
EMSCRIPTEN_KEEPALIVE int zorvik_step(int frames) { return step(std::max(1, frames)) ? 1 : 0; }

// The frame last drawn, RGBA rows top to bottom.
EMSCRIPTEN_KEEPALIVE const uint8_t* zorvik_frame_rgba() {
  return eng::FrameRenderer::get().lastFrame().data();
}
EMSCRIPTEN_KEEPALIVE int zorvik_frame_width() { return eng::FrameRenderer::get().lastFrame().width(); }
EMSCRIPTEN_KEEPALIVE int zorvik_frame_height() { return eng::FrameRenderer::get().lastFrame().height(); }

// phase: 0 down, 1 move, 2 up, 3 cancelled; finger: a small number the page keeps per finger;
// x, y: frame pixels.
EMSCRIPTEN_KEEPALIVE void zorvik_touch(int phase, int finger, float x, float y) {
  if (!game || !game->running) return;
  displayPace();
  auto& events = eng::Engine::get().eventDispatcher();
  eng::Vec2 p = design(x, y);
  switch (phase) {
    case 0:
      events.touchBegan(finger, p);
      break;
    case 1:
      events.touchMoved(finger, p);
      break;
    case 2:
      events.touchEnded(finger, p);
      break;
    default:
      events.touchCancelled(finger, p);
      break;
  }
}

// The mouse as on the desktop: phase 0 down (ctrl: a mirrored second finger), 1 move, 2 up.
EMSCRIPTEN_KEEPALIVE void zorvik_mouse(int phase, float x, float y, int ctrl) {
  if (!game || !game->running) return;
  displayPace();
  if (phase == 0) game->mouse.press(design(x, y), ctrl != 0);
  if (phase == 1) game->mouse.move(design(x, y));
  if (phase == 2) game->mouse.release(design(x, y));
}

// Keys: 0 back, 1 enter, 2 space, 3 ctrl, 10..13 arrows left, right, up, down.
EMSCRIPTEN_KEEPALIVE void zorvik_key(int key, int down) {
  if (!game || !game->running) return;
  displayPace();
  bool d = down != 0;
  auto& events = eng::Engine::get().eventDispatcher();
  switch (key) {
    case 0:
      events.dispatchKey(eng::KeyCode::Back, d);
      break;
    case 1:
      events.dispatchKey(eng::KeyCode::Enter, d);
      break;
    case 2:
      events.dispatchKey(eng::KeyCode::Space, d);
      break;
    case 3:
      game->mouse.setCtrl(d);
      break;
    case 10:
      game->tilt.left = d;
      break;
    case 11:
      game->tilt.right = d;
      break;
    case 12:
      game->tilt.up = d;
      break;
    case 13:
      game->tilt.down = d;
      break;
    default:
      break;
  }
}

// The page's new frame size (the window resized, the device turned): the game is laid out again
// and the next frame is presented at that size.
EMSCRIPTEN_KEEPALIVE void zorvik_resize(int width, int height) {
  if (!game || !game->running) return;
  if (host::resizeFrame(width, height)) game->presentNext = true;
}

// 1 while the rest of the resources are on their way, 0 once they are in the file system.
EMSCRIPTEN_KEEPALIVE void zorvik_wait_for_files(int waiting) {
  if (game) game->waitingForFiles = waiting != 0;
}

// The device's motion sensor, in g, already in the game's axes.
EMSCRIPTEN_KEEPALIVE void zorvik_motion(double x, double y, double z) {
  if (!game) return;
  game->motion[0] = x, game->motion[1] = y, game->motion[2] = z;
  game->motionAt = nowSeconds();
}

// The tab hidden or shown: the game goes to the background or comes back.
EMSCRIPTEN_KEEPALIVE void zorvik_set_background(int hidden) {
  if (!game || !game->running) return;
  if (hidden) {
    game->mouse.cancel();
    game->session->enterBackground();
  } else {
    game->session->enterForeground();
    game->last = nowSeconds(), game->lag = 0;
  }
}

// Writes the store file now; the page then copies the data folder into the browser's database.
EMSCRIPTEN_KEEPALIVE void zorvik_save() {
  if (game && game->running) eng::Storage::get().flush();
}

// The screen on top, as in the trace ("" before the first).
EMSCRIPTEN_KEEPALIVE const char* zorvik_screen() {
  return game && game->runner ? game->runner->screen().c_str() : "";
}

// Frame pixels of where a finger touches the visible node NAME (as the scripts' steps do), or of
// the script point (x, y) of the design area when NAME is empty. Null: no such node.
EMSCRIPTEN_KEEPALIVE const float* zorvik_point(const char* name, float x, float y) {
  static float out[2];
  auto& engine = eng::Engine::get();
  eng::Vec2 p = host::HeadlessRunner::designAreaPoint(x, y);
  if (name && *name) {
    eng::Node* node = host::findVisibleNode(host::sceneOnScreen(), name);
    if (!node) return nullptr;
    p = host::touchPointOf(node);
  }
  eng::Vec2 f = engine.designToFrame(p);
  out[0] = f.x, out[1] = f.y;
  return out;
}

// The text a visible node shows (a label, a text widget, a button's title); "" when it shows none.
EMSCRIPTEN_KEEPALIVE const char* zorvik_text(const char* name) {
  static std::string out;
  out.clear();
  eng::Node* node = name && *name ? host::findVisibleNode(host::sceneOnScreen(), name) : nullptr;
  if (auto* label = dynamic_cast<eng::Label*>(node)) out = label->getString();
  if (auto* text = dynamic_cast<eng::TextWidget*>(node)) out = text->getText();
  if (auto* bitmap = dynamic_cast<eng::BitmapText*>(node)) out = bitmap->getText();
  if (auto* button = dynamic_cast<eng::Button*>(node)) out = button->getTitleText();
  return out.c_str();
}

}  // extern "C"

int main(int argc, char** argv) {
  static WebGame web;
  game = &web;
  std::vector<std::string> args(argv + 1, argv + argc);
  bool stepped = false;
  if (!args.empty() && args.back() == "--step") stepped = true, args.pop_back();
  std::string error;
  if (!host::parseOptions(args, web.options, error)) {
    std::fprintf(stderr, "zorvik: %s\n", error.c_str());
    return 2;
  }
  web.options.data = kDataFolder;
  web.options.resources = kResourceFolder;
  eng::FileUtils::get().createDirectory(kAlbumFolder);

  auto& renderer = eng::FrameRenderer::get();
  renderer.setFrameSize(web.options.deviceWidth, web.options.deviceHeight);

  host::TraceSink trace = host::fileTraceSink(stdout);
  host::BridgeSettings settings;
  settings.ads = web.options.ads;
  settings.externalStorage = kAlbumFolder;
  settings.openPage = openPage;
  settings.sendMail = sendMail;
  settings.trace = trace;
  web.bridges = std::make_unique<host::HostBridges>(settings);
  // A picture saved to the album is handed to the browser as a download.
  if (auto* system = dynamic_cast<host::TableHostObject*>(web.bridges->systemHost())) {
    system->add("refreshDCIM", "(Ljava/lang/String;)V", [](const std::vector<eng::HostValue>& a) {
      auto file = a.empty() ? nullptr : std::get_if<std::string>(&a[0]);
      if (file && safeFile(*file)) zorvik_js_download(file->c_str());
      return eng::HostValue();
    });
  }
  web.runner = std::make_unique<host::HeadlessRunner>(web.options, *web.bridges, trace);
  web.runner->attach();  // the trace lines, as headless
  eng::AudioEngine::get().setBackend(std::make_unique<host::WebAudioBackend>());
  web.session = std::make_unique<host::GameSession>(web.options, *web.bridges);
  web.runner->beforeFrame = [] {
    sendTilt();
    game->session->beforeFrame();
  };
  if (!web.session->start(error)) {
    std::fprintf(stderr, "zorvik: %s\n", error.c_str());
    return 1;
  }
  web.running = true;
  web.last = nowSeconds();
  web.looping = !stepped;
  if (!stepped) emscripten_set_main_loop(tick, 0, 0);
  zorvik_js_ready();
  return 0;
}

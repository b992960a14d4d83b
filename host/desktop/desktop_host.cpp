/*
 * Runs the game in an SDL window from start-up to exit code. runDesktop opens the window, sets up
 * sound, renderer, bridges and session, and hands them to a loop that lives until the user quits,
 * the engine ends or a time limit passes. Each turn of the loop takes input, updates the bridges,
 * tells the session about any move to or from the background, then renders a frame into memory and
 * uploads it to one streaming texture. An advert card is painted over that picture at presentation
 * time, so the renderer's own last frame never contains it. Everything here runs on the calling
 * thread.
 */
#include "desktop_host.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <system_error>

#include "advert_card.h"
#include "base/log.h"
#include "core/application.h"
#include "core/engine.h"
#include "desktop_input.h"
#include "events/event_dispatcher.h"
#include "game_session.h"
#include "host_bridges.h"
#include "host_paths.h"
#include "platform/file_utils.h"
#include "render/frame_renderer.h"

#ifdef ZORVIK_HOST_HAS_SDL_AUDIO
#include "audio/audio_engine.h"
#include "audio/sdl_mixer_audio_backend.h"
#endif

namespace host {

namespace {

constexpr float kMaxFrameSeconds = 1.0f / 20;  // a stall (dragging the window, a breakpoint) is not a leap
const char* const kCardFont = "fonts/Quicksand-Bold.ttf";

// Owns the three SDL objects, and keeps the device frame size, which also fixes the texture's
// size. The size on screen may differ, as SDL scales the frame to the window.
struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;  // the device frame

  // Reverse order of creation: the texture belongs to the renderer and the renderer to the window.
  // The null checks skip whatever open() did not get to make.
  ~Window() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
  }

  // Returns false with the reason in `error`; the comma expressions below assign the message and
  // then yield false.
  bool open(int w, int h, std::string& error) {
    width = w, height = h;
    // Portrait frame scaled down to fit the screen, never up.
    SDL_Rect usable{0, 0, w, h};
    // If this query leaves the rectangle untouched, it still holds the frame size and the scale
    // becomes 0.95.
    SDL_GetDisplayUsableBounds(0, &usable);
    // The 0.95 leaves some room around the window. A 640x960 frame on a usable area of 1366x728
    // gets min(1, 2.03, 0.72) = 0.72, so a window of about 461x691; on a large screen the 1.0 wins
    // and the frame is shown at its own size.
    double scale = std::min({1.0, 0.95 * usable.w / w, 0.95 * usable.h / h});
    window = SDL_CreateWindow("Zorvik", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              std::max(1, int(w * scale)), std::max(1, int(h * scale)),
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) return error = std::string("cannot open a window: ") + SDL_GetError(), false;
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Some machines have no accelerated renderer; the software one needs no graphics driver, and
    // pace() limits the frame rate without vsync.
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) return error = std::string("cannot draw into the window: ") + SDL_GetError(), false;
    // Letterboxes on resize and maps mouse positions back into frame pixels.
    SDL_RenderSetLogicalSize(renderer, w, h);
    // RGBA32 means the bytes R, G, B, A in memory order on any processor, which is the layout the
    // card painter writes. Streaming access suits a texture rewritten for each presentation.
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!texture) return error = std::string("cannot make the frame texture: ") + SDL_GetError(), false;
    return true;
  }

  // Clears to black first, so the bars beside a letterboxed frame hold no remains of earlier
  // pictures.
  void present(const eng::Image& frame, const HostBridges& bridges) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    // The upload reads width * 4 bytes for each of `height` rows, so a frame of another size, such
    // as one not rendered yet, must be skipped rather than read out of bounds.
    if (frame.width() == width && frame.height() == height) {
      SDL_UpdateTexture(texture, nullptr, frame.data(), width * 4);
      SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    }
    if (bridges.isCardShowing()) {
      // The --ads demo advert covers the whole frame, as a phone's advert would.
      eng::Image card(width, height);
      paintAdvertCard(card, bridges.cardTimeLeft(), HostBridges::kDemoCardSeconds,
                      eng::FileUtils::get().fullPathForFilename(kCardFont));
      // The card goes through the same texture and, being opaque, fully replaces the game picture
      // copied just before.
      SDL_UpdateTexture(texture, nullptr, card.data(), width * 4);
      SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    }
    SDL_RenderPresent(renderer);
  }
};

// The stamp is local time to the second, so two shots within one second get the same name. It is
// appended directly to the folder, which therefore has to end in a separator.
std::string screenshotPath() {
  char stamp[64];
  std::time_t now = std::time(nullptr);
  std::strftime(stamp, sizeof stamp, "zorvik-%Y%m%d-%H%M%S.png", std::localtime(&now));
  return picturesFolder() + stamp;
}

void saveScreenshot(const eng::Image& frame) {
  std::string path = screenshotPath();
  std::error_code ec;
  // The error_code overload does not throw. Its result is not looked at, because a missing folder
  // shows up as a failed save below.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (frame.save(path, eng::Image::Format::Png)) {
    ENG_LOGI("screenshot saved to %s", path.c_str());
  } else {
    ENG_LOGE("cannot save a screenshot to %s", path.c_str());
  }
}

// Translates the few keys the game is told about; Unknown tells key() to dispatch nothing. Escape
// stands in for a phone's back key.
eng::KeyCode keyOf(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return eng::KeyCode::Back;
    case SDLK_RETURN:
      return eng::KeyCode::Enter;
    case SDLK_SPACE:
      return eng::KeyCode::Space;
    default:
      return eng::KeyCode::Unknown;
  }
}

// Drives the session one turn at a time and translates SDL events for it. It keeps references
// only, so the options, window, bridges and session must outlive it.
class DesktopLoop {
 public:
  DesktopLoop(const HostOptions& options, Window& window, HostBridges& bridges, GameSession& session)
      : options_(options), window_(window), bridges_(bridges), session_(session) {}

  // Blocks until a quit event, the engine's end or the time limit. Input is handled before the
  // frame so that a touch takes effect in the frame of the same turn.
  void run() {
    auto& engine = eng::Engine::get();
    Uint64 frequency = SDL_GetPerformanceFrequency(), last = SDL_GetPerformanceCounter(), begin = last;
    while (!quit_ && !engine.isEnded()) {
      pollEvents();
      Uint64 now = SDL_GetPerformanceCounter();
      // Only the step given to the game is capped: after a 0.5 s stall the game advances 0.05 s.
      // `last` still takes the true time, so the lost time is not made up in later turns.
      float dt = std::min(float(double(now - last) / double(frequency)), kMaxFrameSeconds);
      last = now;
      // A negative quitAfter means no limit. The limit counts real time since the loop began, not
      // the capped steps.
      if (options_.quitAfter >= 0 && double(now - begin) / double(frequency) >= options_.quitAfter) break;
      bridges_.update(dt);
      // Straight after the bridges' update, so a card that came up or went away there moves the
      // session to the background or back before this turn decides whether to run a frame.
      followAdvert();
      // Outside the animating branch, so the tilt keeps following the keys even while the game is
      // paused.
      tilt_.advance(dt);
      if (engine.isAnimating()) {
        // Tilt and the session's own work come before the engine's step, and rendering after it,
        // so the picture shows the state this turn produced.
        sendTilt();
        session_.beforeFrame();
        engine.frame(dt);
        eng::FrameRenderer::get().renderFrame();
        // A frame equal to the one on screen is not presented again (nothing moves: the
        // window rests); a window shown anew, or back from the advert card, always is.
        if (eng::FrameRenderer::get().lastFrameChanged() || exposed_) {
          window_.present(eng::FrameRenderer::get().lastFrame(), bridges_);
          // Counts game frames presented in this branch; repaints of the card during a pause are
          // not included.
          ++presented_;
          exposed_ = false;
        }
      } else if (bridges_.isCardShowing()) {
        window_.present(eng::FrameRenderer::get().lastFrame(), bridges_);  // the card counts down
        // The window now shows the card, which the renderer knows nothing of. Without this flag a
        // first game frame equal to the last one would be skipped and the card would stay on
        // screen.
        exposed_ = true;
      }
      // Runs on turns that draw nothing too, so a paused loop sleeps instead of spinning.
      pace(now, frequency);
    }
    double seconds = double(SDL_GetPerformanceCounter() - begin) / double(frequency);
    // Smoke tests read this line to know the window really showed frames.
    std::fprintf(stderr, "zorvik: %llu frames shown in %.1f s\n", (unsigned long long)presented_, seconds);
  }

 private:
  // SDL's logical size already turned window positions into frame pixels; this takes the second
  // step, from frame pixels to the design space the touch code expects.
  eng::Vec2 design(int x, int y) const {
    return eng::Engine::get().frameToDesign(eng::Vec2(float(x), float(y)));
  }

  void pollEvents() {
    SDL_Event e;
    // Drains the whole queue each turn, so several mouse moves may reach the game before one
    // frame.
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          quit_ = true;
          break;
        case SDL_MOUSEBUTTONDOWN:
          // Ctrl may have gone down before the button, so its present state is read here; later
          // changes arrive through key().
          if (e.button.button == SDL_BUTTON_LEFT)
            mouse_.press(design(e.button.x, e.button.y), (SDL_GetModState() & KMOD_CTRL) != 0);
          break;
        case SDL_MOUSEMOTION:
          // Sent for every motion; the mouse object ignores moves while no button is held.
          mouse_.move(design(e.motion.x, e.motion.y));
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT) mouse_.release(design(e.button.x, e.button.y));
          break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
          key(e.key, e.type == SDL_KEYDOWN);
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // Cancels the fingers before the session goes to the background, so the game is not
            // left with a touch whose release happens outside the window.
            mouse_.cancel();
            focused_ = false;
            followAdvert();
          } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            focused_ = true;
            followAdvert();
          }
          if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            exposed_ = true;
          break;
        default:
          break;
      }
    }
  }

  // Held state and one-off actions differ here: Ctrl and the arrows only set flags, so key repeats
  // change nothing, while the screenshot and the dispatched keys must filter repeats out.
  void key(const SDL_KeyboardEvent& k, bool down) {
    SDL_Keycode code = k.keysym.sym;
    if (code == SDLK_LCTRL || code == SDLK_RCTRL) mouse_.setCtrl(down);
    if (code == SDLK_LEFT) tilt_.left = down;
    if (code == SDLK_RIGHT) tilt_.right = down;
    if (code == SDLK_UP) tilt_.up = down;
    if (code == SDLK_DOWN) tilt_.down = down;
    // Saves the rendered game frame, not the window's contents, so it has device resolution and no
    // advert card.
    if (code == SDLK_F12 && down && !k.repeat) saveScreenshot(eng::FrameRenderer::get().lastFrame());
    eng::KeyCode mapped = keyOf(code);
    if (mapped != eng::KeyCode::Unknown && !k.repeat)
      eng::Engine::get().eventDispatcher().dispatchKey(mapped, down);
  }

  // The game is in the background while the window has no focus or a full-screen advert covers it,
  // and comes back when neither holds, as on a phone.
  void followAdvert() {
    // The two causes are merged before comparing, so the session hears only real changes. If the
    // card opens and then focus is lost, enterBackground runs once, and enterForeground waits
    // until the card is gone and focus is back.
    bool away = !focused_ || bridges_.isCardShowing();
    if (away == away_) return;
    away_ = away;
    if (away) {
      session_.enterBackground();
    } else {
      session_.enterForeground();
    }
  }

  // A phone reports its tilt every frame while the game listens.
  void sendTilt() {
    auto& events = eng::Engine::get().eventDispatcher();
    // Nothing is sent until the game enables the accelerometer; the tilt itself is kept up to date
    // by run() regardless.
    if (!events.isAccelerometerEnabled()) return;
    eng::Acceleration a;
    tilt_.sample(a.x, a.y, a.z);
    a.timestamp = eng::Engine::get().getTotalTime();
    events.dispatchAcceleration(a);
  }

  // Sleeps for what is left of the animation interval, counted from the start of the turn, so time
  // spent waiting for vsync is included. With an interval of 1/60 s and 5 ms spent, 11.67 ms
  // remain and the cast gives a delay of 11 ms; a late turn does not sleep.
  void pace(Uint64 frameStart, Uint64 frequency) {
    double interval = eng::Engine::get().getAnimationInterval();
    double spent = double(SDL_GetPerformanceCounter() - frameStart) / double(frequency);
    if (spent < interval) SDL_Delay(Uint32((interval - spent) * 1000));
  }

  const HostOptions& options_;
  Window& window_;
  HostBridges& bridges_;
  GameSession& session_;
  TwoFingerMouse mouse_;
  TiltKeys tilt_;
  // focused_ follows the window's events, while away_ is the state the session was last told, so
  // followAdvert can detect a change.
  bool focused_ = true, away_ = false;
  bool quit_ = false;
  // Set when the window's contents cannot be relied on. It starts true so that the first frame is
  // presented even if the renderer reports no change.
  bool exposed_ = true;
  uint64_t presented_ = 0;
};

}  // namespace

// Returns 0 after a normal run, 2 when the session rejects the options, and 1 for other start-up
// failures.
int runDesktop(const HostOptions& options) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "zorvik: cannot start SDL: %s\n", SDL_GetError());
    return 1;
  }
  int status = 0;
  {
    // Declared before the bridges and session, so it is destroyed after them; the end of this
    // block does all that before the final SDL_Quit.
    Window window;
    std::string error;
    if (!window.open(options.deviceWidth, options.deviceHeight, error)) {
      std::fprintf(stderr, "zorvik: %s\n", error.c_str());
      SDL_Quit();
      return 1;
    }
#ifdef ZORVIK_HOST_HAS_SDL_AUDIO
    // Installed before the session starts, so sounds played during start-up already go to the
    // mixer.
    eng::AudioEngine::get().setBackend(std::make_unique<eng::SdlMixerAudioBackend>());
#endif
    auto& renderer = eng::FrameRenderer::get();
    // Must match the size given to window.open, because present() skips frames of any other size.
    renderer.setFrameSize(options.deviceWidth, options.deviceHeight);
    renderer.setThreads(options.threads);

    BridgeSettings settings;
    settings.ads = options.ads;
    settings.externalStorage = picturesFolder();
    settings.spawn = spawnDetached;
    HostBridges bridges(settings);
    GameSession session(options, bridges);
    // The game asks for its view with a title; the window exists already, so it only takes the title.
    session.setViewHook([&window](const std::string& title) {
      // The hook holds a reference to the local window, which is valid because the window outlives
      // the session.
      SDL_SetWindowTitle(window.window, title.c_str());
      return true;
    });
    if (!session.start(error)) {
      std::fprintf(stderr, "zorvik: %s\n", error.c_str());
      status = session.isOptionError() ? 2 : 1;
    } else {
      DesktopLoop(options, window, bridges, session).run();
    }
    // Reached after a failed start as well as after the loop. It comes before the audio backend is
    // swapped, so the session stops while its mixer still exists.
    session.stop();
#ifdef ZORVIK_HOST_HAS_SDL_AUDIO
    // Must happen before SDL_Quit: the engine is reached through a global accessor, so leaving
    // this block would not release the mixer.
    eng::AudioEngine::get().setBackend(std::make_unique<eng::RecordingAudioBackend>());  // closes the mixer
#endif
  }
  SDL_Quit();
  return status;
}

}  // namespace host

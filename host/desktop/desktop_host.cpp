/*
 * Runs the game in an SDL window and returns the process exit code. The entry function opens the
 * window, takes its pixel size as the frame size, starts the session and hands control to a loop.
 * A pass of that loop polls events, advances the bridges and the tilt keys, steps the engine,
 * renders, presents and sleeps. Mouse positions are mapped back through the placement stored by
 * the latest present, so drawing and input share that state. Losing the focus or showing the
 * advert card moves the session to the background.
 */
#include "desktop_host.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "advert_card.h"
#include "base/log.h"
#include "core/application.h"
#include "core/engine.h"
#include "desktop_input.h"
#include "events/event_dispatcher.h"
#include "frame_resize.h"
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

// The launcher entry's StartupWMClass and the Wayland app id name this window, so docks put the
// running game under its launcher.
const char* const kWindowClass = "zorvik";
const char* const kAppId = "org.zorvik.Zorvik";
const char* const kWindowIcon = "window-icon.png";  // drawn with the launcher's icons

// Owns its three SDL handles. The destructor frees them in reverse order of creation, because the
// texture belongs to the renderer and the renderer to the window; handles that were not created
// stay null and are skipped. Pass it by reference, since a copy would free the same handles again.
struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  // Size of the current texture, 0 while there is none; fitTexture compares it with the frame.
  int textureW = 0, textureH = 0;
  // Where the latest present put the frame, in window pixels; DesktopLoop::design reads it.
  FramePlacement placement;

  ~Window() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
  }

  // A window of the device's shape, scaled down to fit the screen, never up.
  bool open(int w, int h, bool fullscreen, std::string& error) {
    // Preset to the requested size, so if the query leaves the rectangle alone the scale becomes
    // 0.95.
    SDL_Rect usable{0, 0, w, h};
    SDL_GetDisplayUsableBounds(0, &usable);
    // The tightest limit wins. A 1080 by 2400 device on a usable area of 1920 by 1040 gives min(1,
    // 1.69, 0.41), so the window is about 444 by 988.
    double scale = std::min({1.0, 0.95 * usable.w / w, 0.95 * usable.h / h});
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window = SDL_CreateWindow("Zorvik", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              std::max(1, int(w * scale)), std::max(1, int(h * scale)), flags);
    // The comma expression fills error first and then yields false, so the message and the result
    // leave together.
    if (!window) return error = std::string("cannot open a window: ") + SDL_GetError(), false;
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Where no accelerated renderer can be made, the software one takes over, without the request
    // for vsync.
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) return error = std::string("cannot draw into the window: ") + SDL_GetError(), false;
    return true;
  }

  // The window's drawing area in pixels: the size the game draws its frame at.
  void outputSize(int& w, int& h) const {
    // The fallback is in window points, which on a high-DPI screen are fewer than the pixels.
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0) SDL_GetWindowSize(window, &w, &h);
  }

  // An output 1600 pixels wide in a window of 800 points gives 2. Mouse events come in points
  // while the placement is in pixels, so design needs this factor. A window of zero width gives 1
  // instead of a division by zero.
  double pixelsPerPoint() const {
    int pw = 0, ph = 0, ww = 0, wh = 0;
    outputSize(pw, ph);
    SDL_GetWindowSize(window, &ww, &wh);
    return ww > 0 ? double(pw) / ww : 1.0;
  }

  void toggleFullscreen() {
    // The state is asked of SDL rather than remembered, so a window opened in full screen toggles
    // correctly too.
    bool on = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window, on ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  }

  // The game's own icon instead of the desktop's generic one; without the picture the window
  // simply keeps the generic one.
  void setIcon(const std::string& path) {
    eng::Image icon;
    if (path.empty() || !icon.load(path)) return;
    // Pictures are kept premultiplied; a window icon is straight alpha.
    std::vector<uint8_t> rgba(icon.data(), icon.data() + icon.byteSize());
    // Divides the colours by their alpha: red 64 at alpha 128 becomes 64 * 255 / 128 = 127. Alpha
    // 0 would divide by zero and 255 changes nothing, so both are skipped; the cap keeps a colour
    // above its alpha from wrapping round in a byte.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
      if (uint8_t a = rgba[i + 3]; a && a < 255)
        for (int c = 0; c < 3; ++c) rgba[i + c] = uint8_t(std::min(255, rgba[i + c] * 255 / a));
    }
    // The surface borrows the bytes of rgba, so rgba must outlive it. SDL keeps its own copy of
    // the icon, which is why both can go at the end of this method.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), icon.width(), icon.height(), 32,
                                                              icon.width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
  }

  // Reuses the streaming texture while the frame size stays the same and rebuilds it otherwise.
  // After a failed creation the pointer is null, so the next call tries again, and present shows
  // plain black meanwhile.
  bool fitTexture(int w, int h) {
    if (texture && textureW == w && textureH == h) return true;
    if (texture) SDL_DestroyTexture(texture);
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
    textureW = texture ? w : 0, textureH = texture ? h : 0;
    if (texture) SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);  // only while the frame catches up
    return texture != nullptr;
  }

  // Computes the placement from the current output size on each call, so a resized window is
  // followed at once. What the placement leaves uncovered keeps the black of the clear.
  void present(const eng::Image& frame, const HostBridges& bridges) {
    int ow = 0, oh = 0;
    outputSize(ow, oh);
    placement = FramePlacement::fit(frame.width(), frame.height(), ow, oh);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (!frame.empty() && fitTexture(frame.width(), frame.height())) {
      SDL_Rect to{placement.x, placement.y, placement.width, placement.height};
      if (bridges.isCardShowing()) {
        // The --ads demo advert covers the whole frame, as a phone's advert would.
        eng::Image card(frame.width(), frame.height());
        // The card goes into an image of its own, so the last frame stays intact for screenshots
        // and for the return to the game.
        paintAdvertCard(card, bridges.cardTimeLeft(), HostBridges::kDemoCardSeconds,
                        eng::FileUtils::get().fullPathForFilename(kCardFont));
        SDL_UpdateTexture(texture, nullptr, card.data(), card.width() * 4);
      } else {
        SDL_UpdateTexture(texture, nullptr, frame.data(), frame.width() * 4);
      }
      SDL_RenderCopy(renderer, texture, nullptr, &to);
    }
    SDL_RenderPresent(renderer);
  }
};

// The stamp is appended straight to the folder, so the folder text must end with a separator. It
// counts whole seconds, so two pictures within one second share a path.
std::string screenshotPath() {
  char stamp[64];
  std::time_t now = std::time(nullptr);
  std::strftime(stamp, sizeof stamp, "zorvik-%Y%m%d-%H%M%S.png", std::localtime(&now));
  return picturesFolder() + stamp;
}

// Saves the rendered frame at its own size, without the advert card or the black borders of the
// window. An error while making the folder is not looked at here, because the save then fails and
// logs the path.
void saveScreenshot(const eng::Image& frame) {
  std::string path = screenshotPath();
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (frame.save(path, eng::Image::Format::Png)) {
    ENG_LOGI("screenshot saved to %s", path.c_str());
  } else {
    ENG_LOGE("cannot save a screenshot to %s", path.c_str());
  }
}

WindowKey windowKeyOf(SDL_Keycode key) {
  switch (key) {
    case SDLK_F11:
      return kKeyF11;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return kKeyEnter;
    case SDLK_q:
      return kKeyQ;
    default:
      return kKeyOther;
  }
}

// The SDL masks cover the left and the right key, so either side sets the bit.
unsigned modsOf(Uint16 mod) {
  return ((mod & KMOD_ALT) ? kModAlt : 0) | ((mod & KMOD_CTRL) ? kModCtrl : 0) |
         ((mod & KMOD_SHIFT) ? kModShift : 0);
}

// Escape stands in for a phone's Back button. Unknown tells the caller to send the game nothing.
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

// Keeps references to its four arguments, so they must outlive it; runDesktop uses it as a
// temporary for a single run call.
class DesktopLoop {
 public:
  DesktopLoop(const HostOptions& options, Window& window, HostBridges& bridges, GameSession& session)
      : options_(options), window_(window), bridges_(bridges), session_(session) {}

  // Input comes before the engine step so that the step sees it. The bridges are updated before
  // followAdvert, because the card may come or go in that update and the session must hear of it
  // before the engine is asked whether it animates.
  void run() {
    auto& engine = eng::Engine::get();
    Uint64 frequency = SDL_GetPerformanceFrequency(), last = SDL_GetPerformanceCounter(), begin = last;
    while (!quit_ && !engine.isEnded()) {
      pollEvents();
      Uint64 now = SDL_GetPerformanceCounter();
      // After a stall of two seconds the game moves on by 0.05 s, so its time falls behind the
      // clock instead of jumping.
      float dt = std::min(float(double(now - last) / double(frequency)), kMaxFrameSeconds);
      last = now;
      // A negative quitAfter means no limit. This counts real time since the loop began, not the
      // capped steps.
      if (options_.quitAfter >= 0 && double(now - begin) / double(frequency) >= options_.quitAfter) break;
      bridges_.update(dt);
      followAdvert();
      tilt_.advance(dt);
      if (engine.isAnimating()) {
        sendTilt();
        session_.beforeFrame();
        engine.frame(dt);
        eng::FrameRenderer::get().renderFrame();
        // A frame equal to the one on screen is not presented again (nothing moves: the
        // window rests); a window shown anew, or back from the advert card, always is.
        if (eng::FrameRenderer::get().lastFrameChanged() || exposed_) {
          window_.present(eng::FrameRenderer::get().lastFrame(), bridges_);
          ++presented_;
          exposed_ = false;
        }
      } else if (bridges_.isCardShowing()) {
        window_.present(eng::FrameRenderer::get().lastFrame(), bridges_);  // the card counts down
        exposed_ = true;
      }
      pace(now, frequency);
    }
    double seconds = double(SDL_GetPerformanceCounter() - begin) / double(frequency);
    // Smoke tests read this line to know the window really showed frames.
    std::fprintf(stderr, "zorvik: %llu frames shown in %.1f s\n", (unsigned long long)presented_, seconds);
  }

 private:
  // Goes from window points to frame pixels through the stored placement, then from frame pixels
  // to design units.
  eng::Vec2 design(int x, int y) const {
    const eng::Image& frame = eng::FrameRenderer::get().lastFrame();
    eng::Vec2 pixel = window_.placement.toFrame(eng::Vec2(float(x), float(y)), window_.pixelsPerPoint(),
                                                frame.width(), frame.height());
    return eng::Engine::get().frameToDesign(pixel);
  }

  // Drains the whole queue, so several presses and moves can reach the game before one frame.
  void pollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          quit_ = true;
          break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.button == SDL_BUTTON_LEFT)
            mouse_.press(design(e.button.x, e.button.y), (SDL_GetModState() & KMOD_CTRL) != 0);
          break;
        case SDL_MOUSEMOTION:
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
            // Without the focus the button's release may not arrive here, so the gesture is ended
            // now.
            mouse_.cancel();
            focused_ = false;
            // Called at once rather than left to the loop, so that losing and regaining the focus
            // within one batch of events still tells the session both, unless a card keeps it in
            // the background anyway.
            followAdvert();
          } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            focused_ = true;
            followAdvert();
          }
          // SDL sends this for changes made by the user and by the program, so toggleFullscreen
          // need not resize the frame itself.
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) followWindow();
          if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            exposed_ = true;
          break;
        default:
          break;
      }
    }
  }

  // Window commands are tried first, on a fresh press; a press that triggers one returns early and
  // does not reach the game.
  void key(const SDL_KeyboardEvent& k, bool down) {
    SDL_Keycode code = k.keysym.sym;
    if (down && !k.repeat) {
      switch (windowCommandOf(windowKeyOf(code), modsOf(k.keysym.mod))) {
        case WindowCommand::ToggleFullscreen:
          window_.toggleFullscreen();
          return;
        case WindowCommand::Quit:
          quit_ = true;
          return;
        case WindowCommand::None:
          break;
      }
    }
    if (code == SDLK_LCTRL || code == SDLK_RCTRL) mouse_.setCtrl(down);
    // The arrows are states, so press and release both count and an auto-repeat just sets the same
    // value again.
    if (code == SDLK_LEFT) tilt_.left = down;
    if (code == SDLK_RIGHT) tilt_.right = down;
    if (code == SDLK_UP) tilt_.up = down;
    if (code == SDLK_DOWN) tilt_.down = down;
    if (code == SDLK_F12 && down && !k.repeat) saveScreenshot(eng::FrameRenderer::get().lastFrame());
    eng::KeyCode mapped = keyOf(code);
    if (mapped != eng::KeyCode::Unknown && !k.repeat)
      eng::Engine::get().eventDispatcher().dispatchKey(mapped, down);
  }

  // The frame is drawn at the window's own pixel size, so a bigger window is sharper, not blurred.
  void followWindow() {
    int w = 0, h = 0;
    window_.outputSize(w, h);
    // A size of zero leaves the frame as it was, since no picture could be drawn at it.
    if (w <= 0 || h <= 0) return;
    if (resizeFrame(w, h)) exposed_ = true;
  }

  // The game is in the background while the window has no focus or a full-screen advert covers it,
  // and comes back when neither holds, as on a phone.
  void followAdvert() {
    // away_ holds the last state sent, so the background and foreground calls alternate, beginning
    // with background. Losing the focus while a card shows sends nothing more.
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
    if (!events.isAccelerometerEnabled()) return;
    eng::Acceleration a;
    tilt_.sample(a.x, a.y, a.z);
    a.timestamp = eng::Engine::get().getTotalTime();
    events.dispatchAcceleration(a);
  }

  // Sleeps for what is left of the interval. With 1/60 s and 5 ms spent, 11.67 ms is cut to 11. If
  // the work or the wait for the display used up the interval, there is no sleep.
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
  bool focused_ = true, away_ = false;
  bool quit_ = false;
  // Starts true so that the first frame is presented even if the renderer reports no change.
  bool exposed_ = true;
  uint64_t presented_ = 0;
};

}  // namespace

// Returns 0 after a run, 2 when the session blames the options, and 1 when SDL, the window or the
// session cannot start for another reason.
int runDesktop(const HostOptions& requested) {
  // Before SDL starts: it names the window from these.
  SDL_SetHint("SDL_VIDEO_X11_WMCLASS", kWindowClass);
  SDL_SetHint("SDL_VIDEO_WAYLAND_WMCLASS", kAppId);
  // The final 0 keeps a value already set in the environment.
  setenv("SDL_VIDEO_X11_WMCLASS", kWindowClass, 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", kAppId, 0);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "zorvik: cannot start SDL: %s\n", SDL_GetError());
    return 1;
  }
  int status = 0;
  {
    // Declared first in its block, so it is destroyed after the session and the bridges that work
    // with it, and before the closing SDL_Quit.
    Window window;
    std::string error;
    if (!window.open(requested.deviceWidth, requested.deviceHeight, requested.fullscreen, error)) {
      std::fprintf(stderr, "zorvik: %s\n", error.c_str());
      SDL_Quit();
      return 1;
    }
    // The device shape chose the window; the window's pixels are the frame.
    HostOptions options = requested;
    // A scaled window or a high-DPI screen makes this differ from the requested size, so the
    // session gets a copy of the options holding the real pixels.
    window.outputSize(options.deviceWidth, options.deviceHeight);
#ifdef ZORVIK_HOST_HAS_SDL_AUDIO
    // Set before the session starts, so sounds played during the launch already use it.
    eng::AudioEngine::get().setBackend(std::make_unique<eng::SdlMixerAudioBackend>());
#endif
    auto& renderer = eng::FrameRenderer::get();
    renderer.setFrameSize(options.deviceWidth, options.deviceHeight);
    renderer.setThreads(options.threads);

    BridgeSettings settings;
    settings.ads = options.ads;
    settings.externalStorage = picturesFolder();
    settings.openPage = xdgPageOpener(spawnDetached);
    settings.sendMail = xdgMailSender(spawnDetached);
    HostBridges bridges(settings);
    GameSession session(options, bridges);
    // The game asks for its view with a title; the window exists already, so it only takes the title.
    session.setViewHook([&window](const std::string& title) {
      SDL_SetWindowTitle(window.window, title.c_str());
      return true;
    });
    if (!session.start(error)) {
      std::fprintf(stderr, "zorvik: %s\n", error.c_str());
      status = session.isOptionError() ? 2 : 1;
    } else {
      window.setIcon(eng::FileUtils::get().fullPathForFilename(kWindowIcon));
      DesktopLoop(options, window, bridges, session).run();
    }
    // Reached after a failed start too, so stop must cope with a session that came up in part.
    session.stop();
#ifdef ZORVIK_HOST_HAS_SDL_AUDIO
    // Swapped while SDL still runs, because the mixer has to close before SDL_Quit.
    eng::AudioEngine::get().setBackend(std::make_unique<eng::RecordingAudioBackend>());  // closes the mixer
#endif
  }
  SDL_Quit();
  return status;
}

}  // namespace host

#pragma once
// The cutting screens' tests: scratch food scenes with a board, pieces side by side and the knife's
// cut poses, and a finger that drags the knife onto the board and makes the cuts.
#include <algorithm>
#include <string>
#include <vector>

#include "common/component/DynClassInfo.h"
#include "common/framework/BaseStepLayer.h"
#include "common/toolkit/BaseCutLayer.h"
#include "screen_fixture.h"

namespace cut_test {

constexpr float kLineTop = 700, kLineBottom = 500;
inline float cutX(int c) { return 400.f - 40.f * c; }  // cuts go from right to left

// `pieces` pieces side by side (food0 on the right), the knife resting at (560, 300) and the poses
// of `cuts` cuts (default one between each two neighbours); `knifeScale` -1 makes the knife face
// left; `hidden` pieces start invisible.
inline std::string cutScene(int pieces, int knifeScale = 1, int cuts = -1, std::vector<int> hidden = {}) {
  if (cuts < 0) cuts = pieces - 1;
  std::string children =
      R"({"type": "node", "name": "board", "size": [400, 300], "anchor": [0.5, 0.5], "position": [320, 600]},)";
  for (int i = 0; i < pieces; ++i) {
    const bool off = std::find(hidden.begin(), hidden.end(), i) != hidden.end();
    children += R"({"type": "node", "name": "food)" + std::to_string(i) +
                R"(", "size": [40, 200], "anchor": [0.5, 0.5], "position": [)" +
                std::to_string(420 - 40 * i) + R"(, 600], "visible": )" + (off ? "false" : "true") + "},";
  }
  children +=
      R"({"type": "node", "name": "knife", "size": [100, 20], "anchor": [0.5, 0.5], "position": [560, 300], "scale": [)" +
      std::to_string(knifeScale) +
      R"(, 1], "children": [{"type": "node", "name": "inner", "size": [100, 20]}]},
    {"type": "node", "name": "finger", "visible": false})";
  std::string animations, frames = R"({"frame": 0, "value": [560, 300]})";
  for (int k = 0; k < 2 * cuts; ++k) {
    int frame = 10 + 10 * k;
    animations += std::string(k ? "," : "") + R"({"name": "cut)" + std::to_string(k) + R"(", "start": )" +
                  std::to_string(frame) + R"(, "end": )" + std::to_string(frame + 5) + "}";
    frames += R"(,{"frame": )" + std::to_string(frame) + R"(, "value": [)" +
              std::to_string(int(cutX(k / 2))) + ", " + std::to_string(int(k % 2 ? kLineBottom : kLineTop)) +
              "]}";
  }
  return R"({"version": 1, "root": {"type": "node", "name": "root", "size": [640, 960], "children": [)" +
         children + R"(]}, "timeline": {"duration": 200, "speed": 60, "animations": [)" + animations +
         R"(], "tracks": [{"node": "knife", "property": "position", "frames": [)" + frames + "]}]}}";
}

class CutScreenTest : public screen_test::ScreenTest {
 protected:
  // From a cutting screen's entry until its first knife is armed: the board, the pause, the knife.
  static constexpr float kKnifeArmed =
      BaseCutLayer::kBoardIn + BaseCutLayer::kKnifeDelay + BaseCutLayer::kPiecesIn;
  // From the next food's entry until the knife, already on the screen, is armed at the first cut.
  static constexpr float kKnifeRearmed = BaseCutLayer::kKnifeDelay + BaseCutLayer::kKnifeStep;

  // The knife of the screen under test.
  virtual eng::Node* knife() const = 0;

  void write(const std::string& path, const std::string& text) { resource(path, text); }
  static eng::Vec2 world(eng::Node* n) { return n->getParent()->convertToWorldSpace(n->getPosition()); }

  void moveFingerTo(eng::Vec2 to, float stepLength = 10) {
    eng::Vec2 from = finger_;
    int steps = std::max(1, int((to - from).length() / stepLength));
    for (int i = 1; i <= steps; ++i) {
      finger_ = from + (to - from) * (float(i) / steps);
      events().touchMoved(1, finger_);
      step(1);
    }
  }
  void press(eng::Vec2 at) {
    finger_ = at;
    events().touchBegan(1, at);
    step(1);
  }
  void lift() {
    events().touchEnded(1, finger_);
    step(1);
  }
  // Drags the knife onto the board and makes `cuts` cuts, each with a fresh finger.
  void cutSome(int cuts) {
    press(world(knife()));
    moveFingerTo({320, 600});
    run(0.1f);
    for (int c = 0; c < cuts; ++c) {
      if (c > 0) {
        lift();
        run(0.3f);
        press(world(knife()));
      }
      moveFingerTo(finger_ + eng::Vec2(0, -(kLineTop - kLineBottom) - 20));
    }
    lift();
  }
  static std::string runningStep() {
    eng::Scene* running = eng::Engine::get().getRunningScene();
    if (!running) return "";
    for (eng::Node* child : running->getChildren())
      if (auto* step = dynamic_cast<BaseStepLayer*>(child)) return step->getClassInfo()->className;
    return "";
  }

  eng::Vec2 finger_;
};

}  // namespace cut_test

#pragma once
// The knife on a cutting screen. The player drags it onto the food ("move_to_target"); it then
// jumps to the start of the first cut line and only travels forward along that line, following the
// finger's movement projected on it, while its blade ("inner") saws. Each line finished sends
// "cut_count" (cuts so far), the last one also "cut_end". Cut points are in the knife's parent
// space, read in pairs: start of cut 1, end of cut 1, start of cut 2, ...
#include <vector>

#include "base/math.h"
#include "base/ptr.h"
#include "common/component/VexComponent.h"
#include "common/component/VexPolygon.h"

class TouchLineComonent;
class TouchMoveComponent;

class CutComponent : public VexComponent {
  DYN_DECLARE_CLASS(CutComponent)

  static constexpr const char* kInnerName = "inner";  // the blade picture, a child of the knife
  static constexpr const char* kCutSound = "sound/cut.mp3";
  static constexpr float kToFirstLine = 0.05f;  // seconds from the drop to the first line
  static constexpr float kToNextLine = 0.2f;    // seconds between lines
  static constexpr float kSawDistance = 40.f;   // points of one blade stroke
  static constexpr float kSawStroke = 0.2f;     // seconds of one stroke each way

  ~CutComponent() override;
  bool init() override;

  // The drop area, in world coordinates.
  void setTarget(VexPolygon* polygon);
  // A copy of `points`; pairs of (start, end), at least one pair.
  void setCutPoints(const std::vector<eng::Vec2>& points);
  const std::vector<eng::Vec2>& getCutPoints() const { return cutPoints_; }
  eng::Vec2 getCutPos() const { return cutPos_; }
  int getCutCount() const { return cutCount_; }

  // The line component's "ComponentTouchMove": its payload is the finger movement on the line.
  void touchMoveCut(VexComponent* sender, OperateListner* listener);

  TouchLineComonent* getLineComponent() const { return lineComponent_.get(); }
  TouchMoveComponent* getMoveComponent() const { return moveComponent_.get(); }

 protected:
  CutComponent() = default;

 private:
  eng::Node* inner() const;
  void pauseInner() const;
  void resumeInner() const;
  void runSaw(eng::Vec2 start, eng::Vec2 end) const;
  void dragMoved();
  void armLine();
  void completeCut();
  eng::Ptr<TouchLineComonent> makeLineComponent();

  std::vector<eng::Vec2> cutPoints_;
  eng::Vec2 cutPos_;
  int cutCount_ = 0;
  eng::Ptr<TouchLineComonent> lineComponent_;
  eng::Ptr<TouchMoveComponent> moveComponent_;
};

#pragma once
// A drag whose owner hides its own picture while dragged: with a "noshade" child the owner's
// picture vanishes and fades back on return; with a "moving" child that child is shown instead.
#include "common/component/TouchMoveComponent.h"

class MoveHideShade : public TouchMoveComponent {
  DYN_DECLARE_CLASS(MoveHideShade)

  bool init() override;

 protected:
  MoveHideShade() = default;

 private:
  static void onMove(VexComponent* sender, OperateListner* listener);
  static void onCancel(VexComponent* sender, OperateListner* listener);
};

#include "common/component/MoveHideShade.h"

#include "actions/actions.h"
#include "core/node.h"

DYN_IMPLEMENT_CLASS(MoveHideShade)

bool MoveHideShade::init() {
  if (!TouchMoveComponent::init()) return false;
  addListners(ComponentEvents::kTouchMove, &MoveHideShade::onMove);
  addListners(ComponentEvents::kTouchCancel, &MoveHideShade::onCancel);
  return true;
}

void MoveHideShade::onMove(VexComponent* sender, OperateListner*) {
  eng::Node* owner = sender->getOwner();
  if (!owner) return;
  eng::Node* noshade = owner->getChildByName("noshade");
  eng::Node* moving = owner->getChildByName("moving");
  // An owner with neither child keeps its picture visible during the drag.
  if (!noshade && !moving) return;
  owner->setCascadeOpacityEnabled(false);  // only the owner's own picture disappears
  owner->setOpacity(0);
  if (moving) moving->setOpacity(255);
}

void MoveHideShade::onCancel(VexComponent* sender, OperateListner*) {
  eng::Node* owner = sender->getOwner();
  if (!owner) return;
  if (owner->getChildByName("noshade")) {
    owner->setCascadeOpacityEnabled(false);
    owner->runAction(eng::fadeTo(0.15f, 255));
  }
  // A moving child is swapped back at once, without a fade.
  if (eng::Node* moving = owner->getChildByName("moving")) {
    moving->setOpacity(0);
    owner->setOpacity(255);
  }
}

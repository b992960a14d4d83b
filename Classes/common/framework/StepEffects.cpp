/*
 * Adds a one-shot success sparkle to a layer and swaps the prompt node a step screen holds.
 */
#include "common/framework/StepEffects.h"

#include "common/framework/SoundPlayer.h"
#include "core/node.h"
#include "particles/particle_system.h"

namespace StepEffects {

void addSparkle(eng::Node* layer, eng::Vec2 world, int zOrder) {
  // Comes before the checks, so the sound plays even without a particle file or layer.
  SoundPlayer::getInstance()->playEffect(kSparkleSound);
  eng::ParticleSystem* sparkle = eng::ParticleSystem::create(kSparkle);
  if (!sparkle || !layer) return;
  sparkle->setBlendFunc({eng::BlendFactor::OneMinusSrcAlpha, eng::BlendFactor::OneMinusSrcAlpha});
  sparkle->setPosition(layer->convertToNodeSpace(world));
  sparkle->setAutoRemoveOnFinish(true);
  layer->addChild(sparkle, zOrder);
}

void takeFingerAsPrompt(eng::Node* screen, eng::Ptr<eng::Node>& prompt, eng::Node* finger) {
  if (!finger) return;
  // A prompt with another parent stays where it is; only the reference moves on.
  if (prompt && prompt->getParent() == screen) prompt->removeFromParent();
  prompt = finger;
}

}  // namespace StepEffects

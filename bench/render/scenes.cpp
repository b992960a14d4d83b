/*
 * Computes pictures pixel by pixel and arranges them in node trees for the renderer to draw. The
 * picture functions return images with premultiplied alpha, spriteOf turns one into a sprite with
 * its own texture, and each scene function hangs its sprites under a new root that it returns.
 * heavyScene also reseeds the process-wide std::rand and puts its clips, particles and label at
 * fixed coordinates, whatever w and h are.
 */
#include "scenes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "particles/particle_system.h"
#include "render/clipping_node.h"
#include "render/sprite.h"
#include "render/texture.h"
#include "text/label.h"

namespace bench {

eng::Image translucentPicture(int w, int h) {
  eng::Image img(w, h);
  // Alpha stays within 64 to 223, so every pixel needs blending; red and green wrap every 256
  // pixels.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.setPixel(x, y, eng::premultiply(uint8_t(x), uint8_t(y), 128, uint8_t(64 + (x + y) % 160)));
  return img;
}

eng::Image foodPicture(int n, uint8_t r, uint8_t g, uint8_t b) {
  eng::Image img(n, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Distance from the centre as a fraction of the radius. The factor 8 below fades the outer
      // eighth: for n = 256, alpha is full up to d = 0.875 and drops to 0 over the last 16 pixels.
      float d = std::hypot(x + 0.5f - n / 2.f, y + 0.5f - n / 2.f) / (n / 2.f);
      float a = std::clamp((1.f - d) * 8.f, 0.f, 1.f);
      // Needs r >= 15 and b <= 240, or the ripple wraps around in the byte.
      img.setPixel(x, y, eng::premultiply(uint8_t(r - (x & 15)), g, uint8_t(b + (y & 15)), uint8_t(a * 255)));
    }
  return img;
}

eng::Image backgroundPicture(int w, int h) {
  eng::Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      auto wave = [](float t) { return uint8_t(127.5f + 127.5f * std::sin(t)); };
      img.setPixel(x, y, eng::premultiply(wave(x * 0.05f), wave(y * 0.031f), wave((x + y) * 0.017f), 255));
    }
  return img;
}

namespace {
eng::Sprite* spriteOf(eng::Image img) {
  return eng::Sprite::createWithTexture(eng::Texture::create(std::move(img)));
}
}  // namespace

eng::Ptr<eng::Node> heavyScene(int w, int h) {
  eng::Ptr<eng::Node> root = eng::Node::create();
  eng::Sprite* bg = spriteOf(translucentPicture(w, h));
  bg->getTexture()->mutableImage().clear(250, 230, 200, 255);
  bg->setAnchorPoint(eng::Vec2(0, 0));
  root->addChild(bg);
  eng::Ptr<eng::Texture> food = eng::Texture::create(foodPicture(256, 230, 120, 40));
  // A fixed seed repeats the same layout on every run with the same C library.
  std::srand(7);
  for (int i = 0; i < 60; ++i) {
    eng::Sprite* s = eng::Sprite::createWithTexture(food.get());
    s->setPosition(float(std::rand() % w), float(std::rand() % h));
    s->setRotation(float(std::rand() % 360));
    s->setScale(0.45f + float(std::rand() % 40) / 100.f);
    s->setOpacity(uint8_t(150 + std::rand() % 100));
    root->addChild(s);
  }
  for (int k = 0; k < 2; ++k) {
    eng::Sprite* stencil = eng::Sprite::createWithTexture(food.get());
    eng::ClippingNode* clip = eng::ClippingNode::create(stencil);
    clip->setAlphaThreshold(0.05f);
    clip->setInverted(k == 1);
    clip->setPosition(200.f + 300.f * k, 400.f + 300.f * k);
    eng::Sprite* inner = spriteOf(foodPicture(256, 60, 180, 70));
    // Shifted from the stencil, so the mask's edge cuts through this disc instead of matching its
    // outline.
    inner->setPosition(40, 30);
    clip->addChild(inner);
    root->addChild(clip);
  }
  eng::ParticleSystem* ps = eng::ParticleSystem::createWithCapacity(300);
  ps->config().emissionRate = 600;
  ps->config().life = {2, 0.2f};
  ps->config().startSize = {24, 8};
  ps->config().speed = {160, 60};
  ps->config().angle = {90, 180};
  ps->setPosition(360, 640);
  // Warms the system up before the first draw: at 600 a second each step adds about 10 particles,
  // so 300 take about 30 steps; 120 bounds the loop if the count never gets there.
  for (int i = 0; i < 120 && ps->getParticleCount() < 300; ++i) ps->update(1.f / 60);
  root->addChild(ps);
  eng::Label* label = eng::Label::create("Tap the food to take a bite, then more!", ZORVIK_BENCH_FONT, 36);
  if (label) {
    label->setPosition(360, 1180);
    root->addChild(label);
  }
  return root;
}

eng::Ptr<eng::Node> uprightScene(int w0, int h0, int w, int h, uint8_t opacity) {
  eng::Ptr<eng::Node> root = eng::Node::create();
  eng::Sprite* bg = spriteOf(backgroundPicture(w0, h0));
  bg->setAnchorPoint(eng::Vec2(0, 0));
  // With the anchor in the corner, scaling grows the picture up and right to fill the frame: 720 x
  // 1280 onto 1440 x 3120 gives 2 and 2.4375. w0 and h0 must not be 0.
  bg->setScale(float(w) / float(w0), float(h) / float(h0));
  bg->setOpacity(opacity);
  root->addChild(bg);
  return root;
}

eng::Ptr<eng::Node> rotatedScene(int w, int h) {
  eng::Ptr<eng::Node> root = eng::Node::create();
  eng::Sprite* s = spriteOf(foodPicture(512, 230, 120, 40));
  s->setPosition(float(w) / 2, float(h) / 2);
  s->setRotation(30);
  s->setScale(1.3f);
  s->setOpacity(200);
  root->addChild(s);
  return root;
}

}  // namespace bench

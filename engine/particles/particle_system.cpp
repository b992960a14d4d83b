#include "particles/particle_system.h"

#include <cmath>
#include <cstdlib>

#include "base/log.h"
#include "platform/file_utils.h"
#include "platform/plist.h"
#include "render/draw_context.h"
#include "render/texture_cache.h"

namespace eng {

namespace {

// A soft round dot for systems whose picture is missing.
Texture* defaultDot() {
  // Built on the first call and then shared by all systems; the static Ptr keeps it alive.
  static Ptr<Texture> dot = [] {
    const int n = 32;
    Image img(n, n);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // Maps pixel centres to -1..1 around the middle: x = 0 gives -0.96875 and x = 31 gives
        // 0.96875.
        float dx = (x + 0.5f - n / 2.f) / (n / 2.f), dy = (y + 0.5f - n / 2.f) / (n / 2.f);
        float a = std::clamp(1.f - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
        uint32_t v = uint32_t(std::lround(a * a * 255));
        // The same value in all four channels is white already multiplied by its alpha, which
        // suits the default blend of One and OneMinusSrcAlpha. Halfway out a is 0.5, giving 0.25 *
        // 255, rounded to 64.
        img.setPixel(x, y, v | v << 8 | v << 16 | v << 24);
      }
    return Ptr<Texture>(Texture::create(std::move(img)));
  }();
  return dot.get();
}

std::string folderOf(const std::string& path) {
  // Keeps the slash so that a file name can be appended: "fx/fire.plist" gives "fx/", and a bare
  // name gives an empty folder.
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

float num(const PlistValue& d, const char* key, float def) {
  const PlistValue* v = d.find(key);
  return v ? v->asFloat(def) : def;
}

ParticleSystem::Range range(const PlistValue& d, const std::string& key, ParticleSystem::Range def) {
  // For the key "life" this reads "life" and "lifeVariance"; each falls back to its own default.
  return {num(d, key.c_str(), def.value), num(d, (key + "Variance").c_str(), def.variance)};
}

Vec2 vec(const PlistValue& d, const char* key, Vec2 def) {
  const PlistValue* v = d.find(key);
  // A list that is too short gives the whole default, not a mix of the two.
  if (!v || v->items().size() < 2) return def;
  return {v->items()[0].asFloat(), v->items()[1].asFloat()};
}

Color4F color(const PlistValue& d, const std::string& key, Color4F def) {
  const PlistValue* v = d.find(key);
  if (!v || v->items().size() < 4) return def;
  const auto& c = v->items();
  return {c[0].asFloat(), c[1].asFloat(), c[2].asFloat(), c[3].asFloat()};
}

BlendFactor factor(const PlistValue& d, const char* key, BlendFactor def) {
  const PlistValue* v = d.find(key);
  if (!v) return def;
  static const std::pair<const char*, BlendFactor> kNames[] = {
      {"zero", BlendFactor::Zero},          {"one", BlendFactor::One},
      {"src_color", BlendFactor::SrcColor}, {"one_minus_src_color", BlendFactor::OneMinusSrcColor},
      {"src_alpha", BlendFactor::SrcAlpha}, {"one_minus_src_alpha", BlendFactor::OneMinusSrcAlpha},
      {"dst_alpha", BlendFactor::DstAlpha}, {"one_minus_dst_alpha", BlendFactor::OneMinusDstAlpha},
      {"dst_color", BlendFactor::DstColor}, {"one_minus_dst_color", BlendFactor::OneMinusDstColor}};
  std::string s = v->asString();
  for (const auto& [name, f] : kNames)
    if (s == name) return f;
  // Text that matches no name is tried as a numeric blend code.
  return blendFactorFromCode(int(v->asInt(-1)), def);
}

Color4F clamp01(Color4F c) {
  return {clampf(c.r, 0, 1), clampf(c.g, 0, 1), clampf(c.b, 0, 1), clampf(c.a, 0, 1)};
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistPath) {
  return createAutoreleased<ParticleSystem>(&ParticleSystem::initWithFile, plistPath);
}

ParticleSystem* ParticleSystem::createWithCapacity(int maxParticles) {
  return createAutoreleased<ParticleSystem>(&ParticleSystem::initWithCapacity, maxParticles);
}

ParticleSystem::~ParticleSystem() = default;

bool ParticleSystem::initWithCapacity(int maxParticles) {
  if (!Node::init()) return false;
  // At least one particle, so a capacity of 0 or less becomes 1.
  cfg_.maxParticles = std::clamp(maxParticles, 1, 100000);
  setSeed(uint32_t(std::rand()) * 2654435761u + 12345u);
  texture_ = defaultDot();
  setAnchorPoint(Vec2(0.5f, 0.5f));
  return true;
}

bool ParticleSystem::initWithFile(const std::string& plistPath) {
  PlistValue d;
  if (!loadPlistFile(plistPath, d)) return false;
  if (!d.isDict()) {
    ENG_LOGE("particle file %s is not a dictionary", plistPath.c_str());
    return false;
  }
  // Has to come first: it sets the clamped maxParticles used for the default rate below, and the
  // default dot that stays if no texture loads.
  if (!initWithCapacity(int(num(d, "maxParticles", 100)))) return false;
  Config& c = cfg_;
  c.mode = d.find("mode") && d.find("mode")->asString() == "radius" ? Mode::Radius : Mode::Gravity;
  c.life = range(d, "life", {1, 0});
  // By default the rate just keeps the system full: 100 particles living 2 seconds give 50 per
  // second. The lower bound of 0.01 avoids dividing by a zero life.
  c.emissionRate = num(d, "emissionRate", float(c.maxParticles) / std::max(0.01f, c.life.value));
  c.angle = range(d, "angle", {90, 0});
  c.startSize = range(d, "startSize", {16, 0});
  // A negative end size means the particle keeps the size it started with; emit() checks for this,
  // and endRadius works the same way.
  c.endSize = range(d, "endSize", {-1, 0});
  c.startSpin = range(d, "startSpin", {});
  c.endSpin = range(d, "endSpin", c.startSpin);
  c.startColor = {color(d, "startColor", {1, 1, 1, 1}), color(d, "startColorVariance", {0, 0, 0, 0})};
  c.endColor = {color(d, "endColor", c.startColor.value), color(d, "endColorVariance", {0, 0, 0, 0})};
  c.sourcePositionVariance = vec(d, "positionVariance", {});
  c.gravity = vec(d, "gravity", {});
  c.speed = range(d, "speed", {100, 0});
  c.radialAccel = range(d, "radialAccel", {});
  c.tangentialAccel = range(d, "tangentialAccel", {});
  c.rotationIsDir = d.find("rotationIsDir") && d.find("rotationIsDir")->asBool();
  c.startRadius = range(d, "startRadius", {});
  c.endRadius = range(d, "endRadius", {-1, 0});
  c.rotatePerSecond = range(d, "rotatePerSecond", {});
  duration_ = num(d, "duration", kForever);
  if (duration_ < 0) duration_ = kForever;
  blend_ = {factor(d, "blendSource", BlendFactor::One),
            factor(d, "blendDest", BlendFactor::OneMinusSrcAlpha)};
  std::string pos = d.find("positionType") ? d.find("positionType")->asString() : "free";
  positionType_ = pos == "relative"  ? PositionType::Relative
                  : pos == "grouped" ? PositionType::Grouped
                                     : PositionType::Free;
  if (const PlistValue* t = d.find("texture"); t && !t->asString().empty()) {
    // The texture is looked up next to the resolved property list, not relative to the path that
    // was passed in.
    std::string full = FileUtils::get().fullPathForFilename(plistPath);
    Texture* tex = TextureCache::get().load(folderOf(full) + t->asString());
    if (tex) texture_ = tex;  // else: the default dot (the load logged the missing file)
  }
  return true;
}

void ParticleSystem::setTexture(Texture* t) { texture_ = t ? t : defaultDot(); }

// Resumes emission and leaves the live particles alone, whereas reset() also clears them and the
// emission counter.
void ParticleSystem::start() {
  active_ = true;
  elapsed_ = 0;
}

// Ends emission only; live particles play out in update().
void ParticleSystem::stop() {
  active_ = false;
  elapsed_ = duration_;
  emitCounter_ = 0;
}

void ParticleSystem::reset() {
  active_ = true;
  elapsed_ = 0;
  emitCounter_ = 0;
  particles_.clear();
}

void ParticleSystem::onEnter() {
  Node::onEnter();
  scheduleUpdate(1);
}

void ParticleSystem::onExit() {
  unscheduleUpdate();
  Node::onExit();
}

// The state must not be 0, because the shifts and xors would then give 0 forever.
float ParticleSystem::rand01() {
  // xorshift32: the same sequence on every machine for a given seed.
  rng_ ^= rng_ << 13, rng_ ^= rng_ >> 17, rng_ ^= rng_ << 5;
  // The upper 24 bits fit a float exactly, so the largest result is 16777215 / 16777216 and 1 is
  // never reached.
  return float(rng_ >> 8) / float(1 << 24);
}

float ParticleSystem::randMinus1To1() { return rand01() * 2.f - 1.f; }

// Gives the anchor point in the space the particles live in: world for Free, the parent's for
// Relative, the node's own for Grouped. draw() must choose the matching space.
Vec2 ParticleSystem::emitterPosition() const {
  switch (positionType_) {
    case PositionType::Free:
      return getNodeToWorldTransform().apply(getAnchorPointInPoints());
    case PositionType::Relative:
      return getNodeToParentTransform().apply(getAnchorPointInPoints());
    case PositionType::Grouped:
      return getAnchorPointInPoints();
  }
  return {};
}

void ParticleSystem::emit() {
  const Config& c = cfg_;
  // A value of 10 with a variance of 2 gives 8 up to just under 12. Each pick advances the
  // generator, so reordering or adding picks changes what a given seed produces.
  auto pick = [this](const Range& r) { return r.value + r.variance * randMinus1To1(); };
  Particle p{};
  p.life = std::max(0.f, pick(c.life));
  // The changes per second below divide by life, so a particle without any is dropped. The loop in
  // update() still subtracts its share of time and therefore ends.
  if (p.life <= 0) return;
  p.start = emitterPosition();
  p.pos = Vec2(c.sourcePositionVariance.x * randMinus1To1(), c.sourcePositionVariance.y * randMinus1To1());
  auto pickColor = [&](const ColorRange& r) {
    return clamp01({r.value.r + r.variance.r * randMinus1To1(), r.value.g + r.variance.g * randMinus1To1(),
                    r.value.b + r.variance.b * randMinus1To1(), r.value.a + r.variance.a * randMinus1To1()});
  };
  Color4F sc = pickColor(c.startColor), ec = pickColor(c.endColor);
  p.color = sc;
  // Change per second: red going from 1 to 0 over a life of 2 gives -0.5.
  p.deltaColor = {(ec.r - sc.r) / p.life, (ec.g - sc.g) / p.life, (ec.b - sc.b) / p.life,
                  (ec.a - sc.a) / p.life};
  p.size = std::max(0.f, pick(c.startSize));
  float endSize = c.endSize.value < 0 ? p.size : std::max(0.f, pick(c.endSize));
  p.deltaSize = (endSize - p.size) / p.life;
  p.rotation = pick(c.startSpin);
  p.deltaRotation = (pick(c.endSpin) - p.rotation) / p.life;
  float angle = degToRad(pick(c.angle));
  if (c.mode == Mode::Gravity) {
    p.dir = Vec2(std::cos(angle), std::sin(angle)) * pick(c.speed);
    p.radialAccel = pick(c.radialAccel);
    p.tangentialAccel = pick(c.tangentialAccel);
    // Overrides the start spin with the flight direction, negated because draw() treats positive
    // rotation as clockwise. This happens only at birth, so gravity bending the path later does
    // not turn the particle.
    if (c.rotationIsDir) p.rotation = -radToDeg(p.dir.angle());
  } else {
    p.radius = pick(c.startRadius);
    float endRadius = c.endRadius.value < 0 ? p.radius : pick(c.endRadius);
    p.deltaRadius = (endRadius - p.radius) / p.life;
    p.angle = angle;
    // Stored in radians per second, because update() adds it to an angle in radians.
    p.degreesPerSecond = degToRad(pick(c.rotatePerSecond));
  }
  particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
  if (dt <= 0) return;
  if (active_ && cfg_.emissionRate > 0) {
    float rate = 1.f / cfg_.emissionRate;
    // Time builds up only while there is room, so a full system does not save up a burst for
    // later. At 50 per second the rate is 0.02: a step of 0.05 from zero emits two particles and
    // carries 0.01 over.
    if (int(particles_.size()) < cfg_.maxParticles) emitCounter_ += dt;
    while (int(particles_.size()) < cfg_.maxParticles && emitCounter_ > rate) {
      emit();
      emitCounter_ -= rate;
    }
    elapsed_ += dt;
    if (duration_ != kForever && elapsed_ > duration_) stop();
  }
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.life -= dt;
    if (p.life <= 0) {
      // The last particle fills the gap, and i stays put so that it is processed too. Removal is
      // cheap this way, but the particles' order is not kept.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    if (cfg_.mode == Mode::Gravity) {
      // A particle exactly at its start point has no outward direction; the zero vector avoids
      // normalizing a zero length.
      Vec2 radial = p.pos.lengthSquared() > 0 ? p.pos.normalized() : Vec2();
      // The outward direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1).
      Vec2 tangential(-radial.y, radial.x);
      Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + cfg_.gravity;
      p.dir += accel * dt;
      p.pos += p.dir * dt;
    } else {
      p.angle += p.degreesPerSecond * dt;
      p.radius += p.deltaRadius * dt;
      // Because of the minus signs, angle 0 lies to the left of the start point, at (-radius, 0).
      p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
    }
    p.color = clamp01({p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt,
                       p.color.b + p.deltaColor.b * dt, p.color.a + p.deltaColor.a * dt});
    p.size = std::max(0.f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
    ++i;
  }
  // Must stay the last step: removal can release the final reference to this system, after which
  // no member may be touched.
  if (!active_ && particles_.empty() && autoRemove_ && getParent()) removeFromParent(true);
}

void ParticleSystem::draw(DrawContext& ctx, const Affine& nodeToWorld) {
  if (particles_.empty() || !texture_) return;
  // The space particles live in, to world.
  Affine space;
  switch (positionType_) {
    case PositionType::Free:
      space = Affine::identity();
      break;
    case PositionType::Relative:
      space = getParent() ? getParent()->getNodeToWorldTransform() : Affine::identity();
      break;
    case PositionType::Grouped:
      space = nodeToWorld;
      break;
  }
  // Free particles keep the system's world scale so they match its look.
  float scale = positionType_ == PositionType::Free
                    ? std::sqrt(std::fabs(nodeToWorld.a * nodeToWorld.d - nodeToWorld.b * nodeToWorld.c))
                    : 1.f;
  const Image& img = texture_->image();
  Rect tex(0, 0, float(img.width()), float(img.height()));
  uint8_t nodeOpacity = getDisplayedOpacity();
  Color3B nodeColor = getDisplayedColor();
  for (const Particle& p : particles_) {
    if (p.size <= 0) continue;
    Vec2 at = p.start + p.pos;
    // Free particles are placed in world space, which has no scale of its own, so the size takes
    // it here: a node scaled by 2 has determinant 4 and scale 2, and size 16 gives a half of 16.
    // For the other types the space transform does the scaling.
    float half = p.size * 0.5f * scale;
    Affine m = space * Affine::translation(at.x, at.y);
    if (p.rotation != 0) {
      float r = -degToRad(p.rotation), cs = std::cos(r), sn = std::sin(r);
      m = m * Affine{cs, sn, -sn, cs, 0, 0};
    }
    DrawStyle style;
    // The particle colour is clamped to 0..1, so the product with the node's 0..255 value fits a
    // byte.
    style.color = Color3B(uint8_t(p.color.r * nodeColor.r), uint8_t(p.color.g * nodeColor.g),
                          uint8_t(p.color.b * nodeColor.b));
    style.opacity = uint8_t(p.color.a * float(nodeOpacity));
    style.blend = blend_;
    // The rectangle is centred on the origin, so the rotation in m turns the picture about its
    // middle.
    ctx.drawImage(img, tex, m, Rect(-half, -half, 2 * half, 2 * half), style);
  }
}

}  // namespace eng

/*
 * Supplies small value types and inline helpers for geometry, 2D transforms and colours. Points
 * and sizes combine into rectangles, and Affine maps points, vectors and whole rectangles.
 * Operations return new values, apart from the compound assignments on Vec2, which are built on
 * the plain operators. Angles are in radians, with degToRad and radToDeg to convert.
 */
#pragma once
// Plain value types shared by every layer: points, sizes, rectangles, transforms, colours.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng {

constexpr float kPi = 3.14159265358979323846f;
inline float degToRad(float d) { return d * kPi / 180.f; }
inline float radToDeg(float r) { return r * 180.f / kPi; }

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  Vec2 operator-() const { return {-x, -y}; }
  Vec2 operator*(float s) const { return {x * s, y * s}; }
  Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(Vec2 o) { return *this = *this + o; }
  Vec2& operator-=(Vec2 o) { return *this = *this - o; }
  Vec2& operator*=(float s) { return *this = *this * s; }
  // Exact comparison; use fuzzyEquals for results of arithmetic, where rounding can differ.
  bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
  bool operator!=(const Vec2& o) const { return !(*this == o); }

  float length() const { return std::sqrt(x * x + y * y); }
  float lengthSquared() const { return x * x + y * y; }
  float distance(Vec2 o) const { return (*this - o).length(); }
  float dot(Vec2 o) const { return x * o.x + y * o.y; }
  // Positive when o lies counter-clockwise from this vector: (1, 0) cross (0, 1) is 1, and the
  // reverse is -1.
  float cross(Vec2 o) const { return x * o.y - y * o.x; }
  float angle() const { return std::atan2(y, x); }  // radians, counter-clockwise from +x
  Vec2 normalized() const {
    float l = length();
    // A zero vector has no direction and comes back as zero instead of being divided by its
    // length.
    return l > 0 ? *this / l : Vec2{};
  }
  Vec2 rotated(float radians) const {  // counter-clockwise
    float c = std::cos(radians), s = std::sin(radians);
    return {x * c - y * s, x * s + y * c};
  }
  bool fuzzyEquals(Vec2 o, float eps) const { return std::fabs(x - o.x) <= eps && std::fabs(y - o.y) <= eps; }
  // t is not clamped, so an easing curve that overshoots carries on past b: from 0 to 10, t = 1.1
  // gives 11.
  static Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
};
inline Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Size {
  float width = 0, height = 0;
  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  // Explicit, so that a point is not turned into a size by accident.
  explicit Size(Vec2 v) : width(v.x), height(v.y) {}
  Size operator*(float s) const { return {width * s, height * s}; }
  Size operator/(float s) const { return {width / s, height / s}; }
  Size operator+(Size o) const { return {width + o.width, height + o.height}; }
  Size operator-(Size o) const { return {width - o.width, height - o.height}; }
  bool operator==(const Size& o) const { return width == o.width && height == o.height; }
  bool operator!=(const Size& o) const { return !(*this == o); }
  Vec2 toVec2() const { return {width, height}; }
};

struct Rect {
  Vec2 origin;
  Size size;
  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}

  float minX() const { return origin.x; }
  float minY() const { return origin.y; }
  float maxX() const { return origin.x + size.width; }
  float maxY() const { return origin.y + size.height; }
  float midX() const { return origin.x + size.width * 0.5f; }
  float midY() const { return origin.y + size.height * 0.5f; }
  Vec2 center() const { return {midX(), midY()}; }
  bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }

  // Left and bottom edges are inside, right and top edges are outside.
  bool containsPoint(Vec2 p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
  // Touching edges count as intersecting, unlike in containsPoint: spans 0 to 10 and 10 to 20
  // intersect, although the first does not contain 10.
  bool intersectsRect(const Rect& o) const {
    return !(maxX() < o.minX() || o.maxX() < minX() || maxY() < o.minY() || o.maxY() < minY());
  }
  // An empty rectangle is not skipped; its origin still counts. Joining a default Rect with (5, 5,
  // 1, 1) gives (0, 0, 6, 6).
  Rect unionWithRect(const Rect& o) const {
    float x0 = std::min(minX(), o.minX()), y0 = std::min(minY(), o.minY());
    float x1 = std::max(maxX(), o.maxX()), y1 = std::max(maxY(), o.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
  }
};

// 2D affine transform:  x' = a*x + c*y + tx,  y' = b*x + d*y + ty.
struct Affine {
  // The defaults form the identity, which is why an empty initializer serves as one below.
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine identity() { return {}; }
  static Affine translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
  static Affine scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }

  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Leaves out the translation, as suits directions and offsets, which have no position.
  Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  // (this * o): apply o first, then this.
  Affine operator*(const Affine& o) const {
    // Order matters: translation(10, 0) * scaling(2, 2) sends (1, 0) to (12, 0), while the reverse
    // order sends it to (22, 0).
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Affine inverse() const {
    float det = a * d - b * c;
    // A transform that flattens the plane cannot be undone, so the identity is returned; callers
    // get no other sign of it.
    if (det == 0) return {};
    float id = 1.f / det;
    // The translation is negated and passed through the inverted matrix. For scale 2 and tx = 10
    // the result has scale 0.5 and tx = -5, which takes 12 back to 1.
    return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
  }
  // Returns the upright box around the four mapped corners, so a rotated rectangle usually grows.
  // Taking minimum and maximum keeps the size non-negative under mirroring: scaling(-1, 1) turns
  // (0, 0, 10, 5) into (-10, 0, 10, 5).
  Rect applyRect(const Rect& r) const {
    Vec2 p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}), apply({r.minX(), r.maxY()}),
                 apply({r.maxX(), r.maxY()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
      x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
  }
};

struct Color3B {
  uint8_t r = 255, g = 255, b = 255;
  constexpr Color3B() = default;
  constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
  bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
  bool operator!=(const Color3B& o) const { return !(*this == o); }
  static constexpr Color3B white() { return {255, 255, 255}; }
  static constexpr Color3B black() { return {0, 0, 0}; }
};

struct Color4B {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr Color4B() = default;
  constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr Color4B(Color3B c, uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
  bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

struct Color4F {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color4F() = default;
  constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
  Color4B toBytes() const {
    // Clamping first keeps the value within a byte, and adding 0.5 rounds to nearest: 0.5 becomes
    // 128, and 1.2 becomes 255.
    auto q = [](float v) { return uint8_t(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    return {q(r), q(g), q(b), q(a)};
  }
};

// Expects lo <= hi; if they are swapped, the result is hi for ordinary numbers.
inline float clampf(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

}  // namespace eng

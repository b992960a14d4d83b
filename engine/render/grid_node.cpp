/*
 * Draws a node's children into an off-screen picture and puts that picture on the target through a
 * mesh of displaced vertices. While the offsets are all zero the detour is skipped and the
 * children draw directly. An interval action drives the effect through the shared offset vector:
 * it sizes the grid on start, rewrites the inner offsets on each update and zeroes them on stop,
 * which brings back the direct path.
 */
#include "render/grid_node.h"

#include <algorithm>
#include <cmath>

#include "core/engine.h"
#include "render/draw_context.h"

namespace eng {

GridNode* GridNode::create() { return createAutoreleased<GridNode>(); }

bool GridNode::init() {
  if (!Node::init()) return false;
  setGridSize(1, 1);
  return true;
}

void GridNode::setGridSize(int columns, int rows) {
  cols_ = std::clamp(columns, 1, 64), rows_ = std::clamp(rows, 1, 64);
  // Resizing also drops the present deformation. A 4 x 4 grid has 5 * 5 = 25 vertices.
  offsets_.assign(size_t(cols_ + 1) * size_t(rows_ + 1), Vec2());
}

bool GridNode::isFlat() const {
  return std::all_of(offsets_.begin(), offsets_.end(), [](Vec2 o) { return o.x == 0 && o.y == 0; });
}

void GridNode::flatten() { std::fill(offsets_.begin(), offsets_.end(), Vec2()); }

void GridNode::visit(DrawContext& ctx, const Affine& parentToWorld, bool parentDirty) {
  if (!isVisible()) return;
  if (isFlat()) {
    Node::visit(ctx, parentToWorld, parentDirty);
    return;
  }
  // The children, off-screen at the target's own resolution.
  if (buffer_.width() != ctx.width() || buffer_.height() != ctx.height())
    buffer_.resize(ctx.width(), ctx.height());
  else
    std::fill(buffer_.data(), buffer_.data() + buffer_.byteSize(), 0);
  {
    // The same world-to-pixel mapping as the target puts each child at the buffer pixel it would
    // have had on screen. The block ends this context before the buffer is drawn below.
    DrawContext off(buffer_, ctx.worldToPixel());
    Node::visit(off, parentToWorld, parentDirty);
  }
  // The grid spans the whole target; vertex offsets are in world units.
  Affine toWorld = ctx.worldToPixel().inverse();
  float w = float(ctx.width()), h = float(ctx.height());
  std::vector<MeshVertex> v;
  v.reserve(offsets_.size());
  for (int j = 0; j <= rows_; ++j) {
    for (int i = 0; i <= cols_; ++i) {
      // Grid row 0 is the bottom but pixel rows run down, hence 1 - j / rows: 200 pixels high with
      // 4 rows, j = 1 gives y = 150. Only the position is displaced; the texture point stays.
      Vec2 pixel(w * float(i) / float(cols_), h * (1 - float(j) / float(rows_)));
      v.push_back({toWorld.apply(pixel) + offsets_[size_t(j) * (cols_ + 1) + i], pixel});
    }
  }
  std::vector<int> idx;
  idx.reserve(size_t(cols_) * rows_ * 6);
  for (int j = 0; j < rows_; ++j) {
    for (int i = 0; i < cols_; ++i) {
      // With 4 columns, j = 1 and i = 2 give a = 7, b = 8, c = 12, d = 13; both triangles share
      // the diagonal a-d.
      int a = j * (cols_ + 1) + i, b = a + 1, c = a + cols_ + 1, d = c + 1;
      idx.insert(idx.end(), {a, b, d, a, d, c});
    }
  }
  ctx.drawMesh(buffer_, v.data(), idx.data(), int(idx.size()), Affine::identity(), DrawStyle());
}

namespace {

class LiquidRipple : public IntervalAction {
 public:
  LiquidRipple() = default;
  bool init(float d, int cols, int rows, int waves, float amplitude) {
    cols_ = std::max(1, cols), rows_ = std::max(1, rows), waves_ = waves, amplitude_ = amplitude;
    return initWithDuration(d);
  }
  void startWithTarget(Node* target) override {
    IntervalAction::startWithTarget(target);
    if (auto* g = dynamic_cast<GridNode*>(target)) {
      if (g->getColumns() != cols_ || g->getRows() != rows_) g->setGridSize(cols_, rows_);
    }
  }
  void update(float t) override {
    auto* g = dynamic_cast<GridNode*>(target_);
    if (!g) return;
    Size win = Engine::get().getWinSize();
    // The phase makes waves_ full turns as t goes from 0 to 1.
    float phase = t * kPi * float(waves_) * 2.f;
    auto& off = g->offsets();
    // Border vertices stay put so the picture's edges do not tear.
    for (int j = 1; j < rows_; ++j) {
      for (int i = 1; i < cols_; ++i) {
        float x = win.width * float(i) / float(cols_), y = win.height * float(j) / float(rows_);
        off[size_t(j) * (cols_ + 1) + i] =
            Vec2(std::sin(phase + x * 0.01f) * amplitude_, std::sin(phase + y * 0.01f) * amplitude_);
      }
    }
  }
  void stop() override {
    // The sines are generally not zero at t = 1, so without this the last deformation would
    // remain.
    if (auto* g = dynamic_cast<GridNode*>(target_)) g->flatten();  // the liquid settles
    IntervalAction::stop();
  }
  Action* clone() const override {
    return createAutoreleased<LiquidRipple>(duration_, cols_, rows_, waves_, amplitude_);
  }

 private:
  int cols_ = 4, rows_ = 4, waves_ = 8;
  float amplitude_ = 7;
};

}  // namespace

FiniteAction* liquidRipple(float duration, int columns, int rows, int waves, float amplitude) {
  return createAutoreleased<LiquidRipple>(duration, columns, rows, waves, amplitude);
}

}  // namespace eng

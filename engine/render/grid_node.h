#pragma once
// Draws its children through a deformable grid: the children are drawn off-screen, then the
// picture is drawn through a mesh of (columns + 1) x (rows + 1) vertices spread over the
// target, each moved by its offset. Flat (all offsets 0) it looks exactly like its children.
#include <vector>

#include "actions/action.h"
#include "core/node.h"
#include "raster/image.h"

namespace eng {

class GridNode : public Node {
 public:
  static GridNode* create();
  bool init() override;

  void setGridSize(int columns, int rows);
  int getColumns() const { return cols_; }
  int getRows() const { return rows_; }
  // Offsets in world units, index = row * (columns + 1) + column, row 0 at the bottom.
  std::vector<Vec2>& offsets() { return offsets_; }
  bool isFlat() const;
  void flatten();

  void visit(DrawContext& ctx, const Affine& parentToWorld, bool parentDirty) override;

 protected:
  template <class T, class... Args>
  friend T* createAutoreleased(Args&&... args);
  GridNode() = default;
  int cols_ = 1, rows_ = 1;
  std::vector<Vec2> offsets_;
  Image buffer_;
};

// A liquid ripple on a GridNode target: inner vertices sway in `waves` sine waves over the
// duration, `amplitude` world units at most. The grid size is set on start; stop flattens it.
FiniteAction* liquidRipple(float duration, int columns, int rows, int waves, float amplitude);

}  // namespace eng

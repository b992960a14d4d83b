#pragma once
// Where the 640 x 960 design area sits inside the visible area, and placement of nodes relative to
// the screen's edges. Filled once at start-up by setupVisibleRect, read-only afterwards.
#include <vector>

#include "base/math.h"

namespace eng {
class Node;
}

// Which screen edge a coordinate is measured from; one flag per axis. 0 leaves the coordinate as is.
enum class BorderType : int {
  None = 1,     // inside the centred design area
  Left = 2,     // distance from the left edge of the visible area
  Right = 4,    // ... from the right edge
  Top = 8,      // ... from the top edge
  Bottom = 16,  // ... from the bottom edge
};

constexpr BorderType operator|(BorderType a, BorderType b) { return BorderType(int(a) | int(b)); }
constexpr bool hasBorder(BorderType set, BorderType flag) { return (int(set) & int(flag)) != 0; }

class CMVisibleRect {
 public:
  // Fits the design area to the engine's frame and sets the engine's design resolution to match.
  static void setupVisibleRect(float width, float height);

  // Places the node so that its edge (not its anchor) keeps the given distance from a screen edge.
  static void setPosition(eng::Node* node, float x, float y, BorderType borderX = BorderType::None,
                          BorderType borderY = BorderType::None);
  static void setPosition(eng::Node* node, eng::Vec2 p, BorderType borderX = BorderType::None,
                          BorderType borderY = BorderType::None);
  // The same conversion without the node-size correction.
  static eng::Vec2 getPosition(float x, float y, BorderType borderX = BorderType::None,
                               BorderType borderY = BorderType::None);
  static void getPosition(std::vector<eng::Vec2>& points, BorderType borderX = BorderType::None,
                          BorderType borderY = BorderType::None);

  // A design-area point moved along with the screen edge it belongs to.
  static eng::Vec2 getPositionAdapted(eng::Vec2 p, BorderType borderX = BorderType::None,
                                      BorderType borderY = BorderType::None);
  static void getPositionAdapted(std::vector<eng::Vec2>& points, BorderType borderX = BorderType::None,
                                 BorderType borderY = BorderType::None);
  static void setPositionAdapted(eng::Node* node, float x, float y, BorderType borderX = BorderType::None,
                                 BorderType borderY = BorderType::None);
  static void setPositionAdapted(eng::Node* node, eng::Vec2 p, BorderType borderX = BorderType::None,
                                 BorderType borderY = BorderType::None);
  // Origin converted with getPositionAdapted, size kept.
  static eng::Rect getRectAdapted(float x, float y, float width, float height,
                                  BorderType borderX = BorderType::None,
                                  BorderType borderY = BorderType::None);
  static eng::Rect getRectAdapted(const eng::Rect& rect, BorderType borderX = BorderType::None,
                                  BorderType borderY = BorderType::None);
  static void getRectAdapted(std::vector<eng::Rect>& rects, BorderType borderX = BorderType::None,
                             BorderType borderY = BorderType::None);

  static eng::Size getDesignSize() { return designSize_; }
  static eng::Size getRealDesignSize() { return realDesignSize_; }
  static eng::Vec2 getDesignOffset() { return designOffset_; }
  static float getRealDesignScale() { return realDesignScale_; }
  static eng::Vec2 getDesignCenter() { return designSize_.toVec2() * 0.5f; }
  static eng::Vec2 getCenterOfScene();
  // Where the node's position keeps the whole node on screen, packed as
  // (min x, min y, max x, max y) in origin.x, origin.y, size.width, size.height.
  static eng::Rect getMoveRect(eng::Node* node);

 private:
  static eng::Size designSize_;
  static eng::Size realDesignSize_;
  static eng::Vec2 designOffset_;
  static float realDesignScale_;
};

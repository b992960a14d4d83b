/*
 * Jumps to the first point, then runs one cubic curve per gap between neighbouring points, in
 * sequence.
 */
#include "common/toolkit/BezierCreator.h"

#include "actions/actions.h"

eng::FiniteAction* BezierCreator::createAction(const std::vector<eng::Vec2>& points, float duration) {
  if (points.size() < 2) return nullptr;
  float total = 0;
  for (size_t i = 1; i < points.size(); ++i) total += (points[i] - points[i - 1]).length();
  std::vector<eng::FiniteAction*> parts;
  parts.push_back(eng::place(points.front()));
  const size_t last = points.size() - 1;
  for (size_t i = 0; i < last; ++i) {
    // The ends have no outer neighbour, so the end point stands in for it.
    eng::Vec2 before = points[i == 0 ? 0 : i - 1];
    eng::Vec2 after = points[i + 1 == last ? last : i + 2];
    // Catmull-Rom tangents turned into cubic control points.
    eng::Vec2 c1 = points[i] + (points[i + 1] - before) * (1.f / 6);
    eng::Vec2 c2 = points[i + 1] - (after - points[i]) * (1.f / 6);
    // With all points equal the total is 0 and time is split evenly: three such points over 2 s
    // give 1 s a curve.
    float share = total > 0 ? (points[i + 1] - points[i]).length() / total : 1.f / last;
    parts.push_back(eng::curveTo(duration * share, {c1, c2, points[i + 1]}));
  }
  return eng::sequence(parts);
}

/*
 * Turns the samples of a run into text lines, one a frame and then the summaries. A single pass
 * over the samples fills vectors of update, draw and total times and sorts the draw times of
 * changed frames by kind; the summaries are computed from those. A run without samples still
 * yields its summary lines, with zeros.
 */
#include "frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <numeric>

namespace host {

// Takes a copy because it sorts. Ten values with share 0.99 give ceil(9.9) = rank 10, the largest;
// share 0 gives rank 0, which is lifted to 1, the smallest.
double percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  size_t rank = size_t(std::ceil(std::clamp(share, 0.0, 1.0) * double(values.size())));
  return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

namespace {

// Cuts a line at 255 characters, so a very long screen name is shortened.
std::string format(const char* f, auto... args) {
  char line[256];
  std::snprintf(line, sizeof line, f, args...);
  return line;
}

std::string spread(const char* what, const std::vector<double>& v) {
  double max = v.empty() ? 0 : *std::max_element(v.begin(), v.end());
  return format("frame-stats: %s p50 %.2f ms, p99 %.2f ms, max %.2f ms", what, percentile(v, 0.5),
                percentile(v, 0.99), max);
}

}  // namespace

std::vector<std::string> FrameStats::report(int frameRows) const {
  std::vector<std::string> out;
  std::vector<double> update, draw, total, turnDraw, fadeDraw, settledDraw;
  double rows = 0;
  size_t changed = 0;
  for (size_t i = 0; i < samples_.size(); ++i) {
    const FrameSample& s = samples_[i];
    out.push_back(format("frame %zu update %.3f draw %.3f rows %d%s %s", i + 1, s.updateMs, s.drawMs,
                         s.rowsDrawn, s.turning ? " turning" : "", s.screen.c_str()));
    update.push_back(s.updateMs), draw.push_back(s.drawMs), total.push_back(s.updateMs + s.drawMs);
    if (s.rowsDrawn > 0) {
      // Frames that drew no rows stay out of the mean and of the three groups, which would
      // otherwise be pulled towards the cost of standing still.
      ++changed, rows += s.rowsDrawn;
      (!s.turning ? settledDraw : s.pageTurn ? turnDraw : fadeDraw).push_back(s.drawMs);
    }
  }
  out.push_back(format("frame-stats: %zu frames, %zu changed", samples_.size(), changed));
  out.push_back(spread("update", update));
  out.push_back(spread("draw", draw));
  out.push_back(spread("frame (update + draw)", total));
  // A fade changes every pixel of every frame; a page turn only where its fold moved.
  double turn = percentile(turnDraw, 0.5), settled = percentile(settledDraw, 0.5);
  out.push_back(
      format("frame-stats: changed frames' draw p50: page turns %.2f ms (%zu), fades %.2f ms (%zu), "
             "settled %.2f ms (%zu), page turn / settled %.2f",
             turn, turnDraw.size(), percentile(fadeDraw, 0.5), fadeDraw.size(), settled, settledDraw.size(),
             settled > 0 ? turn / settled : 0.0));
  // With no changed frame the mean is 0 rather than a division by zero.
  double mean = changed ? rows / double(changed) : 0;
  out.push_back(format("frame-stats: rows drawn per changed frame: %.0f of %d (%.0f %%)", mean, frameRows,
                       frameRows > 0 ? 100 * mean / frameRows : 0.0));
  std::vector<size_t> order(samples_.size());
  std::iota(order.begin(), order.end(), size_t(0));
  size_t shown = std::min<size_t>(5, order.size());
  // Sorts indices instead of samples, so the frame numbers survive. Just the first five, or fewer
  // in a short run, are put in order, slowest first.
  std::partial_sort(order.begin(), order.begin() + std::ptrdiff_t(shown), order.end(),
                    [&](size_t a, size_t b) { return total[a] > total[b]; });
  for (size_t k = 0; k < shown; ++k) {
    const FrameSample& s = samples_[order[k]];
    out.push_back(format("frame-stats: slowest %zu: frame %zu, %.2f ms (update %.2f, draw %.2f)%s on %s",
                         k + 1, order[k] + 1, total[order[k]], s.updateMs, s.drawMs,
                         s.turning ? " turning" : "", s.screen.c_str()));
  }
  return out;
}

}  // namespace host

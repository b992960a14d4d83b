#pragma once
// --frame-stats: what each frame of a headless run cost on this machine (wall time of the engine's
// update and of drawing the frame), and a summary: p50, p99, maximum, the screens of the slowest
// frames, page turns against settled frames, and how many rows a changed frame drew.
#include <string>
#include <vector>

namespace host {

struct FrameSample {
  double updateMs = 0, drawMs = 0;
  int rowsDrawn = 0;      // 0: the frame equalled the one before
  bool turning = false;   // a screen transition was drawn
  std::string screen;     // the screen on show (the one being left while turning)
  bool pageTurn = false;  // the transition was a page turn (else a fade)
};

class FrameStats {
 public:
  void add(FrameSample sample) { samples_.push_back(std::move(sample)); }
  const std::vector<FrameSample>& samples() const { return samples_; }
  // One line a frame, then the summary lines; `frameRows` is the frame's height.
  std::vector<std::string> report(int frameRows) const;

 private:
  std::vector<FrameSample> samples_;
};

// The value below which `share` (0..1) of `values` lie (nearest rank); 0 for none.
double percentile(std::vector<double> values, double share);

}  // namespace host

// The peer benchmarks are only worth their ratios if both renderers draw the same picture: each
// benchmark scene drawn by us and by pixman must agree within 2/255 per channel (a scene of many
// translucent layers: nearly every channel).
#include <gtest/gtest.h>

#include <functional>

#include "peer_pixman.h"
#include "raster/draw_list.h"
#include "render/draw_context.h"
#include "scenes.h"

namespace {

constexpr int kW = 720, kH = 1280;

struct PeerCase {
  const char* name;
  std::function<eng::Ptr<eng::Node>()> scene;
  bool composite;  // also a full-frame picture blended 1:1
  bool layered;    // many translucent layers over each other
};

TEST(PeerPictures, AgreeWithPixmanWithinTwo) {
  eng::Image over = bench::translucentPicture(kW, kH);
  const PeerCase cases[] = {
      {"upright opaque", [] { return bench::uprightScene(640, 960, kW, kH, 255); }, false, false},
      {"upright translucent", [] { return bench::uprightScene(640, 960, kW, kH, 160); }, false, false},
      {"rotated", [] { return bench::rotatedScene(kW, kH); }, false, false},
      {"composite", [] { return eng::Ptr<eng::Node>(); }, true, false},
      {"heavy", [] { return bench::heavyScene(kW, kH); }, false, true},
  };
  const eng::Affine view = eng::DrawContext::bottomLeftOrigin(kW, kH);
  for (const PeerCase& c : cases) {
    SCOPED_TRACE(c.name);
    eng::Ptr<eng::Node> scene = c.scene();
    auto draw = [&](eng::DrawContext& ctx) {
      ctx.clear(eng::Color4B(30, 60, 90, 255));
      if (scene) scene->visit(ctx, eng::Affine::identity(), true);
      if (c.composite) ctx.composite(over);
    };
    eng::Image ours(kW, kH), theirs;
    eng::DrawList list;
    {
      eng::DrawContext rec(ours, view, list);
      draw(rec);
    }
    {
      eng::DrawContext now(ours, view);
      draw(now);
    }
    bench::PixmanList peer(list);
    peer.draw();
    peer.readBack(theirs);
    size_t off = 0;
    int worst = bench::pictureDifference(ours, theirs, 2, &off);
    if (c.layered) {
      // Each translucent layer may round the other way (we truncate opacity products, pixman
      // rounds them); where up to eight overlap, that adds up. Nearly every channel still agrees.
      EXPECT_LE(worst, 16);
      EXPECT_LT(double(off), 0.005 * double(ours.byteSize())) << off << " channels differ by more than 2";
    } else {
      EXPECT_LE(worst, 2) << off << " channels differ by more than 2";
    }
  }
}

}  // namespace

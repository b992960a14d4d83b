// How the transition scenes look: fade through a colour, and the forward page turn (the outgoing
// page folds away from its bottom-right corner and shows the incoming scene beneath).
#include "render/transition_drawing.h"

#include <algorithm>
#include <cmath>

#include "core/transition.h"
#include "render/draw_context.h"
#include "render/frame_renderer.h"

namespace eng {

namespace {

void visitScene(Scene* s, DrawContext& ctx) {
  if (s) s->visit(ctx, Affine::identity(), true);
}

void fillTarget(DrawContext& ctx, Color3B c, uint8_t alpha) {
  Affine toWorld = ctx.worldToPixel().inverse();
  ctx.drawRect(toWorld, Rect(0, 0, float(ctx.width()), float(ctx.height())), Color4B(c, alpha));
}

void drawFade(TransitionScene* t, DrawContext& ctx) {
  float p = std::clamp(t->getProgress(), 0.f, 1.f);
  if (p < 0.5f) {
    visitScene(t->getOutScene(), ctx);
    fillTarget(ctx, t->getColor(), uint8_t(std::lround(p * 2 * 255)));
  } else {
    visitScene(t->getInScene(), ctx);
    fillTarget(ctx, t->getColor(), uint8_t(std::lround((1 - p) * 2 * 255)));
  }
}

// Clips a convex polygon to the half-plane (p - m) . n <= 0.
int clipHalfPlane(const Vec2* in, int n, Vec2 m, Vec2 dir, Vec2* out) {
  int k = 0;
  for (int i = 0; i < n; ++i) {
    Vec2 a = in[i], b = in[(i + 1) % n];
    float da = (a - m).dot(dir), db = (b - m).dot(dir);
    if (da <= 0) out[k++] = a;
    if ((da <= 0) != (db <= 0)) out[k++] = a + (b - a) * (da / (da - db));
  }
  return k;
}

Vec2 reflect(Vec2 p, Vec2 m, Vec2 n) { return p - n * (2 * (p - m).dot(n)); }

// The part of a convex polygon between two parallel lines through `lo` and `hi`: points p with
// (p - lo) . n <= 0 and (p - hi) . n >= 0. Every crossing is worked out from the polygon's own
// edge and one line, as clipHalfPlane does, so two strips sharing a line share its points exactly
// (no pixel between them is left out or drawn twice).
int clipStrip(const Vec2* in, int n, Vec2 lo, Vec2 hi, Vec2 dir, Vec2* out) {
  int k = 0;
  for (int i = 0; i < n; ++i) {
    Vec2 a = in[i], b = in[(i + 1) % n];
    float la = (a - lo).dot(dir), lb = (b - lo).dot(dir);
    float ha = (a - hi).dot(-dir), hb = (b - hi).dot(-dir);
    if (la <= 0 && ha <= 0) out[k++] = a;
    float f[2];
    int nf = 0;
    if ((la <= 0) != (lb <= 0)) f[nf++] = la / (la - lb);
    if ((ha <= 0) != (hb <= 0)) f[nf++] = ha / (ha - hb);
    if (nf == 2 && f[1] < f[0]) std::swap(f[0], f[1]);
    for (int j = 0; j < nf; ++j) {
      Vec2 c = a + (b - a) * f[j];
      // A crossing of one line outside the other's side is no corner of the strip.
      if ((c - lo).dot(dir) <= 1e-3f && (c - hi).dot(-dir) <= 1e-3f) out[k++] = c;
    }
  }
  return k;
}

// The back of the page: paper with the picture faintly showing through, so the folded part is
// one opaque picture drawn over its paper. It is laid as the fold uncovers it (each row from the
// right edge to a little past the fold), a narrow run of each row a frame, on the drawing threads.
const Color4B kPaper(246, 244, 238, 255);
constexpr uint8_t kShowThrough = 70;

struct PageBack {
  Image image;
  std::vector<int> laidFrom;  // per row: the first column laid (the width: none yet)
  std::vector<int> want;      // per row: the first column this frame needs
};

struct BackRows {
  const Image* page;
  PageBack* back;
  static constexpr int kRows = 64;
  static void run(void* context, int band) {
    auto& j = *static_cast<BackRows*>(context);
    Image& img = j.back->image;
    uint32_t paper = kPaper.r | kPaper.g << 8 | kPaper.b << 16 | uint32_t(kPaper.a) << 24;
    int y0 = band * kRows, y1 = std::min(img.height(), y0 + kRows);
    for (int y = y0; y < y1; ++y) {
      int from = j.back->want[size_t(y)], to = j.back->laidFrom[size_t(y)];
      if (from >= to) continue;
      uint32_t* row = reinterpret_cast<uint32_t*>(img.row(y));
      std::fill(row + from, row + to, paper);
      Surface s{&img, nullptr, from, y, to, y + 1};
      compositeImage(s, *j.page, 0, 0, kShowThrough);
      j.back->laidFrom[size_t(y)] = from;
    }
  }
};

// Lays the back where the fold has uncovered the page: right of the line through `m` across the
// corner's path `d` (a few pixels more, for the sampling's neighbours).
void layBack(const Image& page, PageBack& back, Vec2 m, Vec2 d) {
  int w = page.width(), h = page.height();
  // Along the fold (x - m.x) d.x + (y - m.y) d.y = 0; d.x < 0, so the uncovered side is right.
  // Rows a little above and below are sampled too.
  auto needFrom = [&](int y) {
    float x = m.x - (float(y) - 2.f - m.y) * d.y / d.x, x2 = m.x - (float(y) + 3.f - m.y) * d.y / d.x;
    return int(std::clamp(std::floor(std::min(x, x2) - 3.f), 0.f, float(w)));
  };
  bool any = false;
  for (int y = 0; y < h && !any; ++y) any = needFrom(y) < back.laidFrom[size_t(y)];
  if (!any) return;
  // Laid a stretch ahead of the fold, so most frames lay nothing.
  constexpr int kAhead = 96;
  back.want.resize(size_t(h));
  for (int y = 0; y < h; ++y) back.want[size_t(y)] = std::max(0, needFrom(y) - kAhead);
  BackRows job{&page, &back};
  runBands(FrameRenderer::get().threads(), (h + BackRows::kRows - 1) / BackRows::kRows, BackRows::run, &job);
}

// The outgoing page's picture: what the frame showed last when the turn began (the frame's
// picture and calls traded to it, drawn again only where the outgoing scene moved since), held
// still for the rest of the turn. A picture that changes under the page would change every
// pixel of the page the frame shows; held still, a turn's frame draws only where the fold moved.
// Its back starts unlaid.
const Image& drawPage(Scene* out, int width, int height, const Affine& view, bool firstOfTurn,
                      PageBack*& back) {
  static RecordedPicture* page = new RecordedPicture();  // kept from one frame to the next
  static PageBack* backs = new PageBack();
  back = backs;
  bool sized = page->image().width() == width && page->image().height() == height;
  if (!firstOfTurn && sized && backs->image.width() == width && backs->image.height() == height)
    return page->image();
  // Not cleared: a new size is drawn whole, and drawing whole writes every pixel.
  if (!sized) page->image().allocate(width, height);
  RecordedPicture& frame = FrameRenderer::get().recordedFrame();
  if (firstOfTurn && frame.image().width() == width && frame.image().height() == height) page->trade(frame);
  Image& image = page->image();
  {
    DrawContext rec(image, view, page->recording());
    rec.clear(Color4B(0, 0, 0, 0));
    visitScene(out, rec);
  }
  page->draw(FrameRenderer::get().threads());
  if (backs->image.width() != width || backs->image.height() != height) backs->image.allocate(width, height);
  backs->laidFrom.assign(size_t(height), width);
  return image;
}

// The turn drawn last; any other scene drawn forgets it, so a new turn is known as new even
// where it took the address of one before it.
const TransitionScene* lastTurn = nullptr;

void drawPageTurn(TransitionScene* t, DrawContext& ctx) {
  FrameRenderer::get().notePageTurn();
  float p = std::clamp(t->getProgress(), 0.f, 1.f);
  visitScene(t->getInScene(), ctx);
  bool first = t != lastTurn;
  lastTurn = t;
  // Kept past this call: a frame that records draws the page after the visit.
  PageBack* back = nullptr;
  const Image& page = drawPage(t->getOutScene(), ctx.width(), ctx.height(), ctx.worldToPixel(), first, back);
  float w = float(ctx.width()), h = float(ctx.height());
  // In pixels (y down) the corner (w, h) travels up and left; the fold is the perpendicular
  // bisector between the corner and where it has got to.
  Vec2 corner(w, h), d = Vec2(-1.f, -0.35f).normalized();
  float reach = Vec2(-w, -h).dot(d);  // how far along d the far corner lies
  float travel = 2.f * reach * (p * p * (3 - 2 * p)) + 1.f;
  float along = travel * 0.5f;  // where the fold crosses the corner's path
  Vec2 n = -d, m = corner + d * along;
  Vec2 rect[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  Vec2 flipped[8];
  int nf = clipHalfPlane(rect, 4, m, -n, flipped);
  layBack(page, *back, m, d);
  Affine toWorld = ctx.worldToPixel().inverse();
  DrawStyle style;
  auto drawPart = [&](Vec2* pts, int count, bool mirror) {
    if (count < 3) return;
    MeshVertex v[8];
    for (int i = 0; i < count; ++i) {
      Vec2 shown = mirror ? reflect(pts[i], m, n) : pts[i];
      v[i] = {toWorld.apply(shown), pts[i]};
    }
    if (mirror) {
      // The back of the page over its paper: the paper alone, opaque, hides what lies beneath.
      Vec2 poly[8];
      for (int i = 0; i < count; ++i) poly[i] = toWorld.apply(reflect(pts[i], m, n));
      ctx.drawPolygon(Affine::identity(), poly, count, kPaper);
      ctx.drawMeshPolygon(back->image, v, count, Affine::identity(), style);
    } else {
      ctx.drawMeshPolygon(page, v, count, Affine::identity(), style);
    }
  };
  // The page still lying flat, in strips between fixed lines across the corner's path: only the
  // strip the fold is in changes from one frame to the next, the others are the same calls over
  // the same picture, so the frame draws again only around the fold and under the folded part.
  constexpr int kStrips = 24;
  float step = (reach + 2.f) / kStrips;
  int firstStrip = std::min(kStrips, int(std::floor(along / step)) + 1);
  Vec2 kept[12];
  Vec2 from = m;
  for (int i = firstStrip; i <= kStrips; ++i) {
    Vec2 to = i < kStrips ? corner + d * (step * float(i)) : corner + d * (reach + 4.f);
    drawPart(kept, clipStrip(rect, 4, from, to, n, kept), false);
    from = to;
  }
  drawPart(flipped, nf, true);
}

}  // namespace

void drawScene(Scene* scene, DrawContext& ctx) {
  auto* t = dynamic_cast<TransitionScene*>(scene);
  if (t && t->getKind() == TransitionScene::Kind::PageTurnForward) {
    drawPageTurn(t, ctx);
    return;
  }
  lastTurn = nullptr;
  if (!t)
    visitScene(scene, ctx);
  else
    drawFade(t, ctx);
}

}  // namespace eng

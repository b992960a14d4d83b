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

// The outgoing page's picture, drawn as the frame is: recorded, drawn in bands on the frame's
// threads, with no clear under an opaque background, and only where it changed (the page
// usually holds still while it turns). A turn's first page is what the frame showed last, so
// it starts from the frame's picture and draws only where the outgoing scene moved since; the
// frame, drawn whole under a turn anyway, takes the page's old picture.
const Image& drawPage(Scene* out, int width, int height, const Affine& view, bool firstOfTurn) {
  static RecordedPicture* page = new RecordedPicture();  // kept from one frame to the next
  // Not cleared: a new size is drawn whole, and drawing whole writes every pixel.
  if (page->image().width() != width || page->image().height() != height)
    page->image().allocate(width, height);
  RecordedPicture& frame = FrameRenderer::get().recordedFrame();
  if (firstOfTurn && frame.image().width() == width && frame.image().height() == height) page->trade(frame);
  Image& image = page->image();
  {
    DrawContext rec(image, view, page->recording());
    rec.clear(Color4B(0, 0, 0, 0));
    visitScene(out, rec);
  }
  page->draw(FrameRenderer::get().threads());
  return image;
}

void drawPageTurn(TransitionScene* t, DrawContext& ctx) {
  float p = std::clamp(t->getProgress(), 0.f, 1.f);
  visitScene(t->getInScene(), ctx);
  static const TransitionScene* lastTurn = nullptr;
  bool first = t != lastTurn;
  lastTurn = t;
  // Kept past this call: a frame that records draws the page after the visit.
  const Image& page = drawPage(t->getOutScene(), ctx.width(), ctx.height(), ctx.worldToPixel(), first);
  float w = float(ctx.width()), h = float(ctx.height());
  // In pixels (y down) the corner (w, h) travels up and left; the fold is the perpendicular
  // bisector between the corner and where it has got to.
  Vec2 corner(w, h), d = Vec2(-1.f, -0.35f).normalized();
  float reach = Vec2(-w, -h).dot(d);  // how far along d the far corner lies
  float travel = 2.f * reach * (p * p * (3 - 2 * p)) + 1.f;
  Vec2 n = -d, m = corner + d * (travel * 0.5f);
  Vec2 rect[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  Vec2 kept[8], flipped[8];
  int nk = clipHalfPlane(rect, 4, m, n, kept);
  int nf = clipHalfPlane(rect, 4, m, -n, flipped);
  Affine toWorld = ctx.worldToPixel().inverse();
  DrawStyle style;
  auto drawPart = [&](Vec2* pts, int count, bool mirror) {
    if (count < 3) return;
    MeshVertex v[8];
    for (int i = 0; i < count; ++i) {
      Vec2 shown = mirror ? reflect(pts[i], m, n) : pts[i];
      v[i] = {toWorld.apply(shown), pts[i]};
    }
    int idx[18], ni = 0;
    for (int i = 1; i + 1 < count; ++i) idx[ni++] = 0, idx[ni++] = i, idx[ni++] = i + 1;
    if (mirror) {
      // The back of the page: paper with the picture faintly showing through.
      Vec2 poly[8];
      for (int i = 0; i < count; ++i) poly[i] = toWorld.apply(reflect(pts[i], m, n));
      ctx.drawPolygon(Affine::identity(), poly, count, Color4B(246, 244, 238, 255));
      DrawStyle faint;
      faint.opacity = 70;
      ctx.drawMesh(page, v, idx, ni, Affine::identity(), faint);
    } else {
      ctx.drawMesh(page, v, idx, ni, Affine::identity(), style);
    }
  };
  drawPart(kept, nk, false);
  drawPart(flipped, nf, true);
}

}  // namespace

void drawScene(Scene* scene, DrawContext& ctx) {
  auto* t = dynamic_cast<TransitionScene*>(scene);
  if (!t)
    visitScene(scene, ctx);
  else if (t->getKind() == TransitionScene::Kind::PageTurnForward)
    drawPageTurn(t, ctx);
  else
    drawFade(t, ctx);
}

}  // namespace eng

/*
 * Paints a countdown card straight into an RGBA picture: backdrop, card, progress bar, then text.
 * fill() writes opaque pixels and text() blends glyphs over them, so the boxes must come first.
 * Both clip to the picture, and all measures derive from the frame size, with minimums for small
 * frames. The bar and the written seconds come from the same secondsLeft.
 */
#include "advert_card.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "text/font.h"

namespace host {

namespace {

struct Rgb {
  uint8_t r, g, b;
};
const Rgb kBackdrop{255, 196, 61}, kCard{255, 255, 255}, kInk{90, 58, 46}, kBar{94, 198, 245};

// Fills the half-open box from x0,y0 up to but not including x1,y1. After clamping, a box that is
// empty or reversed draws nothing.
void fill(eng::Image& image, int x0, int y0, int x1, int y1, Rgb c) {
  x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, image.width()),
  y1 = std::min(y1, image.height());
  for (int y = y0; y < y1; ++y) {
    uint8_t* p = image.row(y) + size_t(x0) * 4;
    for (int x = x0; x < x1; ++x, p += 4) p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
  }
}

// One line of text centred on x, its baseline at y, blended in colour c over an opaque picture.
void text(eng::Image& image, eng::Font& font, const std::string& line, int centreX, int baseline, Rgb c) {
  std::vector<uint32_t> codes = eng::decodeUtf8(line);
  float width = 0;
  // The width is summed with the same advances and kerning as the drawing loop below; if the two
  // differed, the line would sit off centre.
  for (size_t i = 0; i < codes.size(); ++i)
    width += font.glyph(codes[i]).advance + (i + 1 < codes.size() ? font.kerning(codes[i], codes[i + 1]) : 0);
  float pen = centreX - width / 2;
  for (size_t i = 0; i < codes.size(); ++i) {
    const eng::Glyph& g = font.glyph(codes[i]);
    // pen stays a float and is rounded per glyph, so rounding errors don't add up along the line.
    // g.top counts upwards from the baseline, while rows run downwards.
    int gx = int(std::lround(pen)) + g.left, gy = baseline - g.top;
    for (int y = 0; y < g.image.height(); ++y) {
      int ty = gy + y;
      if (ty < 0 || ty >= image.height()) continue;
      const uint8_t* src = g.image.row(y);
      for (int x = 0; x < g.image.width(); ++x) {
        int tx = gx + x;
        if (tx < 0 || tx >= image.width()) continue;
        // Only the glyph's alpha is used, as coverage; the colour comes from c.
        int a = src[x * 4 + 3];
        if (!a) continue;
        uint8_t* d = image.row(ty) + size_t(tx) * 4;
        // Coverage 128 of red 90 over white gives (90 * 128 + 255 * 127) / 255 = 172. The alpha
        // byte is left as it was, since the picture is already opaque.
        d[0] = uint8_t((c.r * a + d[0] * (255 - a)) / 255);
        d[1] = uint8_t((c.g * a + d[1] * (255 - a)) / 255);
        d[2] = uint8_t((c.b * a + d[2] * (255 - a)) / 255);
      }
    }
    pen += g.advance + (i + 1 < codes.size() ? font.kerning(codes[i], codes[i + 1]) : 0);
  }
}

}  // namespace

// Rounds up, so 1.2 reads 2. The small offset absorbs float noise: 2.00005 still reads 2, not 3.
int advertSecondsShown(float secondsLeft) { return std::max(0, int(std::ceil(secondsLeft - 1e-4f))); }

void paintAdvertCard(eng::Image& frame, float secondsLeft, float totalSeconds, const std::string& fontPath) {
  const int w = frame.width(), h = frame.height();
  if (w <= 0 || h <= 0) return;
  fill(frame, 0, 0, w, h, kBackdrop);
  // An 800x600 frame gets a 640x300 card at 80,150.
  const int cardX = w / 10, cardY = h / 4, cardW = w * 8 / 10, cardH = h / 2;
  fill(frame, cardX, cardY, cardX + cardW, cardY + cardH, kCard);
  const int margin = std::max(4, cardW / 20);
  // A total of zero or less gives an empty bar instead of a division by zero.
  float share = totalSeconds > 0 ? std::clamp(secondsLeft / totalSeconds, 0.f, 1.f) : 0.f;
  const int barH = std::max(6, cardH / 14), barY = cardY + cardH - margin - barH;
  // On that 640-wide card the margin is 32, so the full bar is 576 pixels and half the time left
  // draws 288.
  fill(frame, cardX + margin, barY, cardX + margin + int((cardW - 2 * margin) * share), barY + barH, kBar);

  const int big = std::max(8, cardW / 7), small = std::max(6, cardW / 16);
  std::shared_ptr<eng::Font> title = eng::Font::load(fontPath, big);
  std::shared_ptr<eng::Font> body = eng::Font::load(fontPath, small);
  // Both sizes must load, otherwise no text is drawn; the card and bar are already in place.
  if (!title || !body) return;
  const int centre = cardX + cardW / 2;
  text(frame, *title, "ADVERT", centre, cardY + cardH / 4 + big / 2, kInk);
  text(frame, *body, "This card stands for an advert.", centre, cardY + cardH / 2, kInk);
  text(frame, *body, "Back to the game in " + std::to_string(advertSecondsShown(secondsLeft)) + " s", centre,
       cardY + cardH / 2 + small * 2, kInk);
}

}  // namespace host

/*
 * Turns a UTF-8 string into placed glyphs and draws them tinted. The setters here store their
 * value and run layout(), which wraps the text into lines, sizes the node and fills placed_ with
 * the glyphs to show. draw() reads only placed_ and fetches each picture from font_ again by code
 * point, so a change of text, font or box needs a layout() before it can be seen. Node space has y
 * upwards, so later lines get smaller baselines.
 */
#include "text/label.h"

#include <cmath>

#include "base/log.h"
#include "render/draw_context.h"
#include "text/font.h"

namespace eng {

Label* Label::create(const std::string& text, const std::string& fontFile, float fontSize) {
  return createAutoreleased<Label>(&Label::initWithFont, text, fontFile, fontSize);
}

Label* Label::create(const std::string& text, const std::string& fontFile, float fontSize, Size dimensions,
                     TextAlign align, TextVAlign valign) {
  Label* l = create(text, fontFile, fontSize);
  if (l) {
    l->align_ = align, l->valign_ = valign;
    l->setDimensions(dimensions.width, dimensions.height);
  }
  return l;
}

Label::~Label() = default;

bool Label::initWithFont(const std::string& text, const std::string& fontFile, float fontSize) {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  text_ = text;
  fontSize_ = fontSize;
  // Comes last, because it loads the font at fontSize_ and lays out text_.
  setFontFile(fontFile);
  return true;
}

void Label::setString(const std::string& utf8) {
  if (utf8 == text_) return;
  text_ = utf8;
  layout();
}

void Label::setFontFile(const std::string& file) {
  fontFile_ = file;
  // The face has a whole pixel size while fontSize_ keeps the fraction: 23.6 loads 24.
  font_ = Font::load(file, int(std::lround(fontSize_)));
  layout();
}

void Label::setFontSize(float size) {
  fontSize_ = size;
  setFontFile(fontFile_);
}

void Label::setAlignment(TextAlign h) {
  align_ = h;
  layout();
}

void Label::setAlignment(TextAlign h, TextVAlign v) {
  align_ = h, valign_ = v;
  layout();
}

void Label::setDimensions(float width, float height) {
  // Negative sizes become 0, which layout() takes as no limit on that side.
  dims_ = Size(std::max(0.f, width), std::max(0.f, height));
  layout();
}

void Label::setLineSpacing(float extra) {
  lineSpacing_ = extra;
  layout();
}

void Label::layout() {
  placed_.clear();
  lines_ = 0;
  if (!font_) {
    setContentSize(dims_);
    return;
  }
  struct Line {
    std::vector<Placed> glyphs;
    float width = 0;
  };
  std::vector<Line> lines(1);
  const float wrapWidth = dims_.width;
  std::vector<uint32_t> cps = decodeUtf8(text_);
  // Greedy wrapping at spaces; a word wider than the box breaks between letters.
  float pen = 0;
  size_t lastSpace = SIZE_MAX;  // index into the current line's glyphs
  uint32_t prev = 0;
  for (uint32_t cp : cps) {
    if (cp == '\n') {
      lines.emplace_back(), pen = 0, lastSpace = SIZE_MAX, prev = 0;
      continue;
    }
    const Glyph& g = font_->glyph(cp);
    float kern = prev ? font_->kerning(prev, cp) : 0;
    Line* line = &lines.back();
    // A space never wraps; it may hang over the edge and is trimmed later. The check for an empty
    // line stops a glyph wider than the box from leaving a blank line above itself.
    if (wrapWidth > 0 && cp != ' ' && !line->glyphs.empty() && pen + kern + g.advance > wrapWidth + 0.01f) {
      Line next;
      // With glyphs 10 wide, a wrap width of 50 and "ab cde", the e would end at 60. The c stands
      // at 30, so shift is 30: c and d move to 0 and 10, pen goes from 50 to 20, and the space is
      // dropped. If nothing follows the space, shift is pen and the new line starts at 0.
      if (lastSpace != SIZE_MAX) {
        // Move the word after the last space down.
        float shift = line->glyphs.size() > lastSpace + 1 ? line->glyphs[lastSpace + 1].x : pen;
        for (size_t k = lastSpace + 1; k < line->glyphs.size(); ++k) {
          Placed p = line->glyphs[k];
          p.x -= shift;
          next.glyphs.push_back(p);
        }
        line->glyphs.resize(lastSpace);
        pen -= shift;
      } else {
        pen = 0;
      }
      lines.push_back(std::move(next));
      line = &lines.back();
      lastSpace = SIZE_MAX;
      kern = 0;
    }
    if (cp == ' ') lastSpace = line->glyphs.size();
    pen += kern;
    line->glyphs.push_back({cp, pen, 0});
    pen += g.advance;
    prev = cp;
  }
  // Line widths without trailing spaces.
  for (Line& l : lines) {
    while (!l.glyphs.empty() && l.glyphs.back().codepoint == ' ') l.glyphs.pop_back();
    l.width = l.glyphs.empty() ? 0 : l.glyphs.back().x + font_->glyph(l.glyphs.back().codepoint).advance;
  }
  const float lineH = font_->lineHeight() + lineSpacing_;
  float textW = 0;
  for (const Line& l : lines) textW = std::max(textW, l.width);
  const float textH = lineH * float(lines.size());
  Size box(dims_.width > 0 ? dims_.width : std::ceil(textW),
           dims_.height > 0 ? dims_.height : std::ceil(textH));
  setContentSize(box);
  // The y of the text block's upper edge. A box 100 high with 40 of text gives 100 for Top, 70 for
  // Center (30 free on both sides) and 40 for Bottom.
  float top = valign_ == TextVAlign::Top      ? box.height
              : valign_ == TextVAlign::Center ? (box.height + textH) * 0.5f
                                              : textH;
  // Counts the lines before the cut-off below, so it can exceed the number drawn.
  lines_ = int(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    float baseline = std::round(top - font_->ascender() - lineH * float(i));
    if (dims_.height > 0 && baseline + font_->descender() < -0.5f) break;  // below the box: cut off
    float x0 = align_ == TextAlign::Left     ? 0
               : align_ == TextAlign::Center ? (box.width - lines[i].width) * 0.5f
                                             : box.width - lines[i].width;
    x0 = std::round(x0);
    for (const Placed& p : lines[i].glyphs) placed_.push_back({p.codepoint, x0 + p.x, baseline});
  }
}

void Label::draw(DrawContext& ctx, const Affine& nodeToWorld) {
  if (!font_ || placed_.empty()) return;
  Color3B node = getDisplayedColor();
  DrawStyle style;
  // Multiplying and dividing by 255 keeps each channel in 0..255: 200 tinted by 128 gives 100.
  style.color = Color3B(uint8_t(textColor_.r * node.r / 255), uint8_t(textColor_.g * node.g / 255),
                        uint8_t(textColor_.b * node.b / 255));
  style.opacity = uint8_t(textColor_.a * getDisplayedOpacity() / 255);
  if (style.opacity == 0) return;
  for (const Placed& p : placed_) {
    const Glyph& g = font_->glyph(p.codepoint);
    if (g.image.empty()) continue;
    float w = float(g.image.width()), h = float(g.image.height());
    // The rect starts at the picture's lower edge: baseline 14, top 12 and height 16 give y = 10.
    Rect local(std::round(p.x) + float(g.left), p.y + float(g.top) - h, w, h);
    ctx.drawImage(g.image, Rect(0, 0, w, h), nodeToWorld, local, style);
  }
}

}  // namespace eng

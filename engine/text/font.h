#pragma once
// A TrueType face at one pixel size, with its rendered glyphs cached as small pictures.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "raster/image.h"

namespace eng {

struct Glyph {
  Image image;   // white, premultiplied coverage
  int left = 0;  // from the pen to the picture's left edge
  int top = 0;   // from the baseline up to the picture's top edge
  float advance = 0;
};

class Font {
 public:
  // Shared per (file, size); null (one log line) when the file cannot be read or parsed.
  static std::shared_ptr<Font> load(const std::string& path, int pixelSize);
  ~Font();

  const Glyph& glyph(uint32_t codepoint);
  float ascender() const { return ascender_; }
  float descender() const { return descender_; }  // negative: below the baseline
  float lineHeight() const { return lineHeight_; }
  float kerning(uint32_t left, uint32_t right);
  size_t cachedGlyphs() const { return glyphs_.size(); }

 private:
  Font() = default;
  struct Face;
  std::unique_ptr<Face> face_;
  std::vector<uint8_t> bytes_;  // the face reads from this memory
  std::unordered_map<uint32_t, Glyph> glyphs_;
  float ascender_ = 0, descender_ = 0, lineHeight_ = 0;
};

// Code points of UTF-8 text; invalid bytes become U+FFFD.
std::vector<uint32_t> decodeUtf8(const std::string& text);

}  // namespace eng

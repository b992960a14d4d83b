/*
 * Loads font faces with FreeType, renders their glyphs on first use, and splits UTF-8 text into
 * the code points that glyph() and kerning() take. Loaded fonts are shared through a process-wide
 * cache, and each font keeps its own map of rendered glyphs. FreeType reports the metrics,
 * advances and kerning used here in 1/64 pixel, hence the divisions by 64.
 */
#include "text/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>

#include "base/log.h"
#include "platform/file_utils.h"

namespace eng {

namespace {
// A failed start is remembered as null, so load() gives up at once instead of trying again.
FT_Library library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) ENG_LOGE("FreeType could not start");
    return l;
  }();
  return lib;
}
}  // namespace

struct Font::Face {
  FT_Face face = nullptr;
  ~Face() {
    if (face) FT_Done_Face(face);
  }
};

// Face is incomplete in the header, so the destructor that deletes it through unique_ptr has to be
// defined here.
Font::~Font() = default;

std::shared_ptr<Font> Font::load(const std::string& path, int pixelSize) {
  static std::map<std::string, std::shared_ptr<Font>> cache;
  static std::map<std::string, bool> failed;  // log a broken font once
  // Clamping before the key is built lets out-of-range sizes share one entry: 0 and -5 both become
  // 1.
  pixelSize = std::clamp(pixelSize, 1, 512);
  std::string full = FileUtils::get().fullPathForFilename(path);
  // The resolved path lets different spellings of one file share a font; an unresolved name stands
  // for itself.
  std::string key = (full.empty() ? path : full) + "|" + std::to_string(pixelSize);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  if (failed.count(key) || !library()) return nullptr;
  std::shared_ptr<Font> font(new Font());
  if (path.empty() || !FileUtils::get().readBytes(path, font->bytes_) || font->bytes_.empty()) {
    failed[key] = true;
    return nullptr;
  }
  font->face_ = std::make_unique<Face>();
  // In FT_Set_Pixel_Sizes a width of 0 means the same as the height.
  if (FT_New_Memory_Face(library(), font->bytes_.data(), FT_Long(font->bytes_.size()), 0,
                         &font->face_->face) != 0 ||
      FT_Set_Pixel_Sizes(font->face_->face, 0, FT_UInt(pixelSize)) != 0) {
    ENG_LOGE("cannot read font %s", path.c_str());
    failed[key] = true;
    return nullptr;
  }
  const FT_Size_Metrics& m = font->face_->face->size->metrics;
  font->ascender_ = float(m.ascender) / 64.f;
  font->descender_ = float(m.descender) / 64.f;
  font->lineHeight_ = float(m.height) / 64.f;
  cache[key] = font;
  return font;
}

const Glyph& Font::glyph(uint32_t codepoint) {
  auto it = glyphs_.find(codepoint);
  if (it != glyphs_.end()) return it->second;
  // The entry is made before rendering, so a glyph that fails stays cached with an empty picture
  // and zero advance and is not tried again. Returned references survive later insertions, because
  // unordered_map does not move its elements when it grows.
  Glyph& g = glyphs_[codepoint];
  FT_Face face = face_->face;
  FT_UInt index = FT_Get_Char_Index(face, codepoint);
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0 ||
      FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
    return g;
  const FT_Bitmap& bm = face->glyph->bitmap;
  g.advance = float(face->glyph->advance.x) / 64.f;
  g.left = face->glyph->bitmap_left;
  g.top = face->glyph->bitmap_top;
  // A space ends here: it has no pixels but keeps its advance.
  if (bm.width == 0 || bm.rows == 0 || bm.pixel_mode != FT_PIXEL_MODE_GRAY) return g;
  g.image.resize(int(bm.width), int(bm.rows));
  for (unsigned y = 0; y < bm.rows; ++y) {
    const uint8_t* src = bm.buffer + ptrdiff_t(y) * bm.pitch;
    for (unsigned x = 0; x < bm.width; ++x) {
      uint32_t a = src[x];
      // Coverage goes into all four channels, so 0x80 becomes 0x80808080, half-covered white
      // already multiplied by its alpha.
      g.image.setPixel(int(x), int(y), a | a << 8 | a << 16 | a << 24);
    }
  }
  return g;
}

float Font::kerning(uint32_t left, uint32_t right) {
  FT_Face face = face_->face;
  if (!FT_HAS_KERNING(face)) return 0;
  FT_Vector k;
  if (FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right), FT_KERNING_DEFAULT,
                     &k) != 0)
    return 0;
  return float(k.x) / 64.f;
}

std::vector<uint32_t> decodeUtf8(const std::string& text) {
  std::vector<uint32_t> out;
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  size_t n = text.size(), i = 0;
  while (i < n) {
    unsigned char c = s[i];
    // The lead byte's high bits give the length, and 0 marks a byte that cannot start a character.
    // E2 82 AC has length 3: 2, then 2<<6|2 = 130, then 130<<6|0x2C = 0x20AC.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > n) {
      out.push_back(0xFFFD), ++i;
      continue;
    }
    uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      if ((s[i + k] & 0xc0) != 0x80) ok = false;
      cp = (cp << 6) | (s[i + k] & 0x3f);
    }
    if (!ok) {
      // Skipping just one byte keeps a good character that follows a broken one: C3 41 gives
      // U+FFFD, then 'A'.
      out.push_back(0xFFFD), ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

}  // namespace eng

#pragma once
// A line or box of text drawn from a TrueType font (FreeType), with a glyph cache per font and size.
#include <memory>
#include <string>
#include <vector>

#include "core/node.h"
#include "raster/blend.h"

namespace eng {

class Font;

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

class Label : public Node {
 public:
  // Font file: searched or absolute path. A font that cannot be loaded gives an empty label (one
  // log line), not null.
  static Label* create(const std::string& text, const std::string& fontFile, float fontSize);
  static Label* create(const std::string& text, const std::string& fontFile, float fontSize, Size dimensions,
                       TextAlign align = TextAlign::Left, TextVAlign valign = TextVAlign::Top);
  bool initWithFont(const std::string& text, const std::string& fontFile, float fontSize);
  ~Label() override;

  void setString(const std::string& utf8);
  const std::string& getString() const { return text_; }
  void setFontFile(const std::string& file);
  const std::string& getFontFile() const { return fontFile_; }
  void setFontSize(float size);
  float getFontSize() const { return fontSize_; }
  // Glyph colour (straight RGBA); the node's colour and opacity multiply it.
  void setTextColor(Color4B c) { textColor_ = c; }
  Color4B getTextColor() const { return textColor_; }
  void setAlignment(TextAlign h);
  void setAlignment(TextAlign h, TextVAlign v);
  TextAlign getAlignment() const { return align_; }
  TextVAlign getVerticalAlignment() const { return valign_; }
  // A box to wrap and align within; (0, 0) = one unbounded line per paragraph. A width of 0 with
  // a height means no wrapping. Text beyond the box height is cut off.
  void setDimensions(float width, float height);
  Size getDimensions() const { return dims_; }
  void setLineSpacing(float extra);

  // Every setter lays the text out again at once, so the content size is always current:
  // the box when dimensions are set, otherwise the text's own extent.
  int lineCount() const { return lines_; }
  bool hasFont() const { return font_ != nullptr; }
  void draw(DrawContext& ctx, const Affine& nodeToWorld) override;

 protected:
  template <class T, class... Args>
  friend T* createAutoreleased(Args&&... args);
  Label() = default;
  void layout();
  struct Placed {
    uint32_t codepoint;
    float x, y;  // pen position of the glyph's origin, node space (baseline)
  };
  std::string text_, fontFile_;
  float fontSize_ = 24;
  Color4B textColor_{255, 255, 255, 255};
  TextAlign align_ = TextAlign::Left;
  TextVAlign valign_ = TextVAlign::Top;
  Size dims_;
  float lineSpacing_ = 0;
  int lines_ = 0;
  std::shared_ptr<Font> font_;
  std::vector<Placed> placed_;
};

}  // namespace eng

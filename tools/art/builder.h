#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "canvas.h"
#include "emoji_set.h"
#include "recipe.h"

namespace art {

// Builds the pictures of a set of recipes. Pictures made from other pictures (pic:) are
// built on demand and kept, so each is made once even when many threads ask for it.
class Builder {
 public:
  Builder(std::vector<Recipe> recipes, std::string svgDir, std::string emojiJson);

  // Builds every recipe into outDir; returns the number of files written (unchanged ones are
  // left alone). Throws on the first failure, naming the recipe line and the file.
  int buildAll(const std::string& outDir, int jobs);

  const std::vector<Recipe>& recipes() const { return recipes_; }

 private:
  struct Slot {
    std::mutex m;
    bool done = false;
    Canvas canvas;
  };

  const Canvas& picture(const std::string& output);
  void checkCycles() const;
  Canvas make(const Recipe& r);
  Canvas source(const std::string& token, int w, int h, const std::string& where);
  Canvas applyStep(const Canvas& c, const Step& s, const std::string& where);
  Canvas applyFilter(const Canvas& c, const Step& s, const std::string& at);
  std::string svgText(const std::string& ref, const std::string& where);
  const EmojiSet& emoji();
  std::string writeSheet(const Recipe& r, const std::string& outDir, std::string& pngBytes);

  std::vector<Recipe> recipes_;
  std::map<std::string, const Recipe*> byOutput_;
  std::map<std::string, std::unique_ptr<Slot>> slots_;
  std::string svgDir_, emojiJson_;
  std::once_flag emojiOnce_;
  std::unique_ptr<EmojiSet> emoji_;
};

}  // namespace art

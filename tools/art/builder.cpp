/*
 * Turns recipes into PNG files and sprite sheets on several threads. For a picture, source() makes
 * a canvas from the source token and make() passes it through the steps in order. Finished
 * pictures are kept in slots_, each behind its own mutex, and picture() is the way to them;
 * source() calls it again for a pic: token, so one build can start another. The constructor fills
 * byOutput_ and slots_ before workers read them, and buildAll() runs checkCycles() before it
 * starts a thread. Error texts are prefixed with the recipe's `where`.
 */
#include "builder.h"

#include <atomic>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "filters.h"
#include "png_io.h"
#include "sprite_sheet.h"
#include "svg_render.h"

namespace art {
namespace {

// NAN as the fallback means the argument is required, so NAN itself cannot serve as a default. `i`
// counts from 0 but the message counts from 1: a missing a[0] is reported as argument 1.
double num(const std::vector<std::string>& a, size_t i, const std::string& where, double fallback = NAN) {
  if (i >= a.size()) {
    if (!std::isnan(fallback)) return fallback;
    throw std::runtime_error(where + ": missing argument " + std::to_string(i + 1));
  }
  // std::stod throws for text that is no number and for a value out of double's range; both end in
  // the same message.
  try {
    return std::stod(a[i]);
  } catch (...) {
    throw std::runtime_error(where + ": \"" + a[i] + "\" is not a number");
  }
}

// "1,2.5,3" gives three values and an empty string gives none, while an empty field as in "1,,3"
// fails in num(). Callers check the count themselves.
std::vector<double> numbers(const std::string& csv, const std::string& where) {
  std::vector<double> v;
  std::stringstream ss(csv);
  for (std::string t; std::getline(ss, t, ',');) v.push_back(num({t}, 0, where));
  return v;
}

std::string arg(const std::vector<std::string>& a, size_t i, const std::string& where) {
  if (i >= a.size()) throw std::runtime_error(where + ": missing argument " + std::to_string(i + 1));
  return a[i];
}

// Fills {{key}} and {{key|default}} from the query part of an svg: source.
std::string fillTemplate(const std::string& text, const std::map<std::string, std::string>& values,
                         const std::string& where) {
  std::string out;
  size_t pos = 0;
  while (true) {
    size_t a = text.find("{{", pos);
    if (a == std::string::npos) break;
    size_t b = text.find("}}", a);
    if (b == std::string::npos) throw std::runtime_error(where + ": unclosed {{ in SVG");
    out.append(text, pos, a - pos);
    // In "a{{c|red}}b" the braces are at 1 and 8, so the key starts as "c|red" and is split into
    // "c" and the default "red". Scanning resumes at 10, which leaves "b" for the final append.
    std::string key = text.substr(a + 2, b - a - 2), fallback;
    // A flag and not a test for an empty fallback, because {{c|}} is a valid way to ask for empty
    // text by default.
    bool hasFallback = false;
    if (size_t bar = key.find('|'); bar != std::string::npos) {
      fallback = key.substr(bar + 1), key = key.substr(0, bar), hasFallback = true;
    }
    auto it = values.find(key);
    if (it != values.end())
      out += it->second;
    else if (hasFallback)
      out += fallback;
    else
      throw std::runtime_error(where + ": SVG needs a value for {{" + key + "}}");
    // Continues behind the closing braces in the source text, so a {{ inside an inserted value is
    // not expanded again.
    pos = b + 2;
  }
  out.append(text, pos, std::string::npos);
  return out;
}

}  // namespace

Builder::Builder(std::vector<Recipe> recipes, std::string svgDir, std::string emojiJson)
    : recipes_(std::move(recipes)), svgDir_(std::move(svgDir)), emojiJson_(std::move(emojiJson)) {
  for (const Recipe& r : recipes_) {
    // These pointers aim into recipes_, so that vector must not grow or be reordered afterwards.
    // If two recipes share an output, the later one replaces the earlier in the map.
    byOutput_[r.output] = &r;
    slots_[r.output] = std::make_unique<Slot>();
  }
}

const EmojiSet& Builder::emoji() {
  // Loaded on first use, so recipes without emoji do not need the file. If the constructor throws,
  // call_once leaves the flag unset and the next caller tries again.
  std::call_once(emojiOnce_, [&] { emoji_ = std::make_unique<EmojiSet>(emojiJson_); });
  return *emoji_;
}

// A ref such as "leaf?fill=red&edge=blue" reads leaf.svg and fills {{fill}} and {{edge}}. Values
// the SVG does not mention are ignored.
std::string Builder::svgText(const std::string& ref, const std::string& where) {
  std::string file = ref, query;
  if (size_t q = ref.find('?'); q != std::string::npos) file = ref.substr(0, q), query = ref.substr(q + 1);
  std::string path = svgDir_ + "/" + file + ".svg";
  std::ifstream in(path);
  if (!in) throw std::runtime_error(where + ": SVG file " + path + " not found");
  // The extra parentheses round the first iterator stop the line from being parsed as a function
  // declaration.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::map<std::string, std::string> values;
  std::stringstream ss(query);
  for (std::string kv; std::getline(ss, kv, '&');) {
    // Splits at the first '=', so a value may contain more of them, and "fill=" sets an empty
    // value. A repeated key keeps its last value.
    size_t e = kv.find('=');
    if (e == std::string::npos) throw std::runtime_error(where + ": bad template value \"" + kv + "\"");
    values[kv.substr(0, e)] = kv.substr(e + 1);
  }
  return fillTemplate(text, values, where + " (" + file + ".svg)");
}

// Returns a canvas of the caller's own, copied from the slot in the pic: case, because the kept
// picture is shared between threads and must not change.
Canvas Builder::source(const std::string& token, int w, int h, const std::string& where) {
  if (token.rfind("emoji:", 0) == 0) {
    std::string name = token.substr(6);
    std::string svg;
    // The emoji set knows nothing of recipes, so its errors get the recipe's position here.
    try {
      svg = emoji().svg(name);
    } catch (const std::exception& e) {
      throw std::runtime_error(where + ": " + e.what());
    }
    return renderSvg(svg, w, h, where + " (emoji " + name + ")");
  }
  if (token.rfind("svg:", 0) == 0)
    return renderSvg(svgText(token.substr(4), where), w, h, where + " (" + token + ")");
  if (token.rfind("pic:", 0) == 0) {
    std::string other = token.substr(4);
    if (!byOutput_.count(other)) throw std::runtime_error(where + ": no recipe makes " + other);
    const Canvas& c = picture(other);
    // Width 0 asks for the other picture at its own size; the height is not looked at then.
    if (w == 0 || (w == c.width && h == c.height)) return c;
    return resized(c, w, h);
  }
  if (token == "blank") return Canvas(w, h);
  throw std::runtime_error(where + ": unknown source \"" + token + "\"");
}

// Steps that need a second picture are handled here because they call source(); the rest go to
// applyFilter(). `over` and `under` take SOURCE x,y,w,h [ALPHA].
Canvas Builder::applyStep(const Canvas& c, const Step& s, const std::string& where) {
  const auto& a = s.args;
  std::string at = where + " (" + s.name + ")";
  if (s.name == "over" || s.name == "under") {
    std::vector<double> box = numbers(arg(a, 1, at), at);
    if (box.size() != 4) throw std::runtime_error(at + ": want x,y,w,h");
    // The layer is made at whole pixels but painted into the exact box: a width of 40.5 gives a 40
    // pixel layer stretched by half a pixel.
    Canvas layer = source(arg(a, 0, at), int(box[2]), int(box[3]), at);
    double alpha = num(a, 2, at, 1.0);
    if (s.name == "over") {
      Canvas out = c;
      drawInto(out, layer, box[0], box[1], box[2], box[3], alpha);
      return out;
    }
    // The layer has to go onto a fresh canvas first so that the picture covers it. Alpha fades the
    // layer and leaves the picture at full strength.
    Canvas out(c.width, c.height);
    drawInto(out, layer, box[0], box[1], box[2], box[3], alpha);
    drawInto(out, c, 0, 0, c.width, c.height);
    return out;
  }
  // The filters know nothing of recipes; their complaints (a bad colour, a slice out of range)
  // get the recipe line and step put in front.
  try {
    return applyFilter(c, s, at);
  } catch (const std::exception& e) {
    std::string m = e.what();
    // applyFilter() already puts `at` in front of its own messages; passing those on unchanged
    // avoids a doubled prefix.
    if (m.rfind(at, 0) == 0) throw;
    throw std::runtime_error(at + ": " + m);
  }
}

// Arguments read with a fallback may be left out: a bare `shadow` means 6 5 0.35. Whole-number
// arguments are cut off towards zero, so 2.9 counts as 2.
Canvas Builder::applyFilter(const Canvas& c, const Step& s, const std::string& at) {
  const auto& a = s.args;
  if (s.name == "cut") {
    std::vector<double> l = numbers(arg(a, 0, at), at);
    if (l.size() != 4) throw std::runtime_error(at + ": want x0,y0,x1,y1");
    std::string side = arg(a, 1, at);
    if (side != "left" && side != "right") throw std::runtime_error(at + ": side must be left or right");
    return cutAlong(c, l[0], l[1], l[2], l[3], side == "left", a.size() > 2 ? parseCutFace(a[2]) : CutFace{});
  }
  if (s.name == "slice") {
    // slice N I [ANGLE] [face:...]
    CutFace face;
    size_t n = a.size();
    // The face is taken off the end first so that the angle stays optional. `slice 3 0 face:...`
    // drops n from 3 to 2 and the angle becomes 0; with `slice 3 0 15 face:...` n is 3 and the
    // angle is 15.
    if (n > 2 && isCutFace(a[n - 1])) face = parseCutFace(a[--n]);
    double angle = n > 2 ? num(a, 2, at) : 0.0;
    return sliceStrip(c, int(num(a, 0, at)), int(num(a, 1, at)), angle, face);
  }
  if (s.name == "crop") return cropToContent(c, int(num(a, 0, at, 2.0)));
  if (s.name == "fit") {
    int w, h;
    if (!parseSize(arg(a, 0, at), w, h)) throw std::runtime_error(at + ": want WxH");
    return fitInto(c, w, h);
  }
  if (s.name == "pad") {
    int w, h;
    if (!parseSize(arg(a, 0, at), w, h)) throw std::runtime_error(at + ": want WxH");
    return padTo(c, w, h);
  }
  if (s.name == "tint") return tint(c, parseColour(arg(a, 0, at)), num(a, 1, at, 1.0));
  if (s.name == "colorize") return colorize(c, parseColour(arg(a, 0, at)), num(a, 1, at, 1.0));
  // The default seed is a constant, so the same recipe gets the same random pattern on the next
  // run.
  if (s.name == "cook") return cook(c, num(a, 0, at), uint32_t(num(a, 1, at, 7.0)));
  if (s.name == "mask") return silhouette(c, a.empty() ? Rgb{} : parseColour(a[0]));
  if (s.name == "outline")
    return outline(c, int(num(a, 0, at)), a.size() > 1 ? parseColour(a[1]) : Rgb{},
                   a.size() > 2 && a[2] == "only");
  if (s.name == "alpha") return withAlpha(c, num(a, 0, at));
  // "v" flips top to bottom; other values flip left to right.
  if (s.name == "flip") return flipped(c, arg(a, 0, at) != "v");
  if (s.name == "rotate") return rotated(c, num(a, 0, at));
  if (s.name == "shadow")
    return dropShadow(c, int(num(a, 0, at, 6)), int(num(a, 1, at, 5)), num(a, 2, at, 0.35));
  if (s.name == "crush") return crushed(c, int(num(a, 0, at, 24)), uint32_t(num(a, 1, at, 3)));
  throw std::runtime_error(at + ": unknown step");
}

// Each step gets the result of the one before, so their order in the recipe matters. A result with
// no visible pixel is treated as an error and is therefore not kept by picture().
Canvas Builder::make(const Recipe& r) {
  Canvas c = source(r.source, r.width, r.height, r.where);
  for (const Step& s : r.steps) c = applyStep(c, s, r.where);
  if (c.empty() || c.fullyTransparent())
    throw std::runtime_error(r.where + ": " + r.output + " came out empty");
  return c;
}

const Canvas& Builder::picture(const std::string& output) {
  // Names of the pictures this thread is in the middle of making. The check must come before the
  // lock: a slot's mutex is not recursive, and a thread asking for its own unfinished picture
  // would block on itself.
  thread_local std::vector<std::string> stack;
  for (const std::string& s : stack)
    if (s == output)
      throw std::runtime_error(byOutput_[output]->where + ": " + output + " is made from itself");
  Slot& slot = *slots_.at(output);
  // Held while the picture is made, so other threads asking for it wait and then find it done.
  // Different pictures have different mutexes and can be made at the same time.
  std::lock_guard lock(slot.m);
  if (!slot.done) {
    stack.push_back(output);
    try {
      slot.canvas = make(*byOutput_.at(output));
    } catch (...) {
      // Without this a later request on the same thread would look like a cycle. `done` stays
      // false, so that request makes the picture afresh.
      stack.pop_back();
      throw;
    }
    stack.pop_back();
    slot.done = true;
  }
  // The reference stays good after unlocking because slots are not removed and a canvas is not
  // written again once done.
  return slot.canvas;
}

std::string Builder::writeSheet(const Recipe& r, const std::string& outDir, std::string& pngBytes) {
  std::vector<SheetFrame> frames;
  for (const std::string& f : r.frames) {
    if (!byOutput_.count(f)) throw std::runtime_error(r.where + ": no recipe makes " + f);
    // Keeps a pointer into the slot, so large frames are not copied.
    frames.push_back({f, &picture(f)});
  }
  // "ui.plist" becomes "ui.png". buildAll() works out the same name for the file it writes, so the
  // two expressions must stay alike.
  std::string pngName = r.output.substr(0, r.output.rfind('.')) + ".png";
  SheetResult sheet = packSheet(frames, pngName);
  pngBytes = encodePng(sheet.picture);
  (void)outDir;
  return sheet.plist;
}

// Cycles are found before any thread starts: two threads each holding one picture of a cycle
// and waiting for the other's would never finish.
void Builder::checkCycles() const {
  std::map<std::string, int> state;  // 1 on the current path, 2 checked
  std::function<void(const std::string&)> visit = [&](const std::string& out) {
    // The reference survives the recursive call below, since inserting into a std::map does not
    // move its elements.
    int& s = state[out];
    if (s == 2) return;
    const Recipe& r = *byOutput_.at(out);
    if (s == 1) throw std::runtime_error(r.where + ": " + out + " is made from itself");
    s = 1;
    // If a uses pic:b and b uses pic:a, visiting a marks it 1, goes to b, comes back to a and
    // finds the 1. A name without a recipe is passed over here and reported by source().
    if (r.source.rfind("pic:", 0) == 0 && byOutput_.count(r.source.substr(4))) visit(r.source.substr(4));
    s = 2;
  };
  for (const Recipe& r : recipes_) visit(r.output);
}

int Builder::buildAll(const std::string& outDir, int jobs) {
  checkCycles();
  std::atomic<size_t> next{0};
  std::atomic<int> written{0};
  std::mutex errorMutex;
  std::string error;
  auto work = [&] {
    while (true) {
      // The atomic increment gives each index to one worker. Past the end a worker takes one more
      // number and leaves.
      size_t i = next++;
      if (i >= recipes_.size()) return;
      {
        std::lock_guard lock(errorMutex);
        if (!error.empty()) return;
      }
      const Recipe& r = recipes_[i];
      // An exception leaving a thread function would end the process, so the text is kept and
      // thrown again after the joins. The first failure wins; other workers finish the recipe in
      // hand and then stop.
      try {
        if (r.sheet) {
          std::string png;
          std::string plist = writeSheet(r, outDir, png);
          std::string pngName = r.output.substr(0, r.output.rfind('.')) + ".png";
          written += writeIfChanged(outDir + "/" + pngName, png);
          written += writeIfChanged(outDir + "/" + r.output, plist);
        } else {
          written += writeIfChanged(outDir + "/" + r.output, encodePng(picture(r.output)));
        }
      } catch (const std::exception& e) {
        std::lock_guard lock(errorMutex);
        if (error.empty()) error = e.what();
      }
    }
  };
  std::vector<std::thread> threads;
  // Zero or negative `jobs` still gives one worker.
  for (int t = 0; t < std::max(1, jobs); ++t) threads.emplace_back(work);
  for (auto& t : threads) t.join();
  // Needs no lock, as the workers have been joined. Files written before the failure stay on disk.
  if (!error.empty()) throw std::runtime_error(error);
  return written;
}

}  // namespace art

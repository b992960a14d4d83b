/*
 * Walks the bytes of one CBOR item without building anything. Instead of recursing it keeps a
 * stack of how many items each open container still expects; a finished item is counted off, which
 * may close several containers in a row. The walk ends when the stack is empty, and bytes after
 * that item are not looked at.
 */
#include "scenefile/cbor_guard.h"

namespace eng {

namespace {

constexpr uint64_t kIndefinite = ~uint64_t(0);

struct Cursor {
  const std::vector<uint8_t>& bytes;
  size_t at = 0;
  size_t left() const { return bytes.size() - at; }
  // The argument of an item head; false when cut off.
  bool argument(uint8_t info, uint64_t& value) {
    // Values below 24 sit in the head byte itself. From 24 to 27 they announce 1, 2, 4 or 8
    // big-endian bytes, so 25 followed by 01 00 gives 256.
    if (info < 24) return value = info, true;
    int width = info == 24 ? 1 : info == 25 ? 2 : info == 26 ? 4 : 8;
    if (left() < size_t(width)) return false;
    value = 0;
    for (int i = 0; i < width; ++i) value = (value << 8) | bytes[at++];
    return true;
  }
};

}  // namespace

bool checkCborShape(const std::vector<uint8_t>& bytes, std::string& why) {
  Cursor c{bytes};
  std::vector<uint64_t> open;  // items still expected by each open container
  auto truncated = [&] { return why = "truncated data", false; };
  do {
    if (c.left() == 0) return truncated();
    uint8_t head = bytes[c.at++];
    uint8_t major = head >> 5, info = head & 31;
    if (info >= 28 && info <= 30) return why = "malformed data", false;
    bool isBreak = major == 7 && info == 31;
    uint64_t value = 0;
    if (info == 31) {
      if (major < 2 || major == 6) return why = "malformed data", false;
      value = kIndefinite;
    } else if (!c.argument(info, value)) {
      return truncated();
    }
    if (isBreak) {
      if (open.empty() || open.back() != kIndefinite) return why = "malformed data", false;
      open.pop_back();
    } else if ((major == 2 || major == 3) && value != kIndefinite) {
      if (value > c.left()) return truncated();
      c.at += size_t(value);
    } else if (major >= 2 && major <= 6) {
      if (value != kIndefinite && value > c.left()) return truncated();  // every item needs a byte
      // A map expects a key and a value per pair, so 3 pairs make 6 items. The length check above
      // keeps the doubling from overflowing.
      uint64_t count = value == kIndefinite ? kIndefinite : major == 5 ? value * 2 : major == 6 ? 1 : value;
      if (open.size() >= kMaxCborDepth) return why = "nested too deeply", false;
      if (count != 0) {
        open.push_back(count);
        continue;
      }
    }
    // One item finished: count it off its containers.
    while (!open.empty() && open.back() != kIndefinite && --open.back() == 0) open.pop_back();
  } while (!open.empty());
  return true;
}

}  // namespace eng

// rand() and srand() with the desktop C library's sequence, so a seeded game (--seed, ?seed=)
// places its sparkles and toppings in the browser exactly where the desktop and the headless runner
// place them. The generator is the additive one with taps 3 and 31 over a table filled by the
// 16807 multiplier, as the desktop's default rand() is.
#include <cstdint>
#include <cstdlib>

namespace {

struct Additive {
  int32_t table[34 + 310];
  uint32_t state[31];
  int front = 3, rear = 0;

  void seed(unsigned s) {
    int32_t r[34];
    r[0] = int32_t(s == 0 ? 1 : s);
    for (int i = 1; i < 31; ++i) {
      // 16807 * r mod (2^31 - 1) without overflow.
      int64_t hi = r[i - 1] / 127773, lo = r[i - 1] % 127773;
      int64_t word = 16807 * lo - 2836 * hi;
      if (word < 0) word += 2147483647;
      r[i] = int32_t(word);
    }
    for (int i = 0; i < 31; ++i) state[i] = uint32_t(r[i]);
    front = 3, rear = 0;
    // The first 310 results are thrown away, as the desktop does.
    for (int i = 0; i < 310; ++i) next();
  }

  int next() {
    state[front] += state[rear];
    int result = int(state[front] >> 1);
    front = (front + 1) % 31;
    rear = (rear + 1) % 31;
    return result;
  }

  Additive() { seed(1); }
};

Additive& generator() {
  static Additive g;
  return g;
}

}  // namespace

extern "C" {
int rand(void) { return generator().next(); }
void srand(unsigned seed) { generator().seed(seed); }
}

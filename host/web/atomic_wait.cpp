// std::atomic's wait and notify for the threads build (zorvik-threads). This toolchain's C++
// library waits on an atomic by polling, then sleeping in growing steps of up to 8 ms, and its
// notify wakes nobody: a drawing helper woken for a frame could start milliseconds late, and the
// main thread, waiting for the helpers' bands, oversleep their end. These definitions take the
// library's place (its own are then never linked) with the browser's futex: a wait sleeps until a
// notify, and a notify wakes at once.
#include <emscripten/threading.h>

#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>

namespace {

// Waiters sleep on one 32-bit word per slot, which every notify of an address in that slot bumps.
// Addresses sharing a slot only wake each other early; the waiting caller tests its value again.
constexpr uintptr_t kSlots = 256;
struct alignas(64) Slot {
  std::atomic<uint32_t> word{0};
};
Slot gSlots[kSlots];

std::atomic<uint32_t>& slotOf(const volatile void* p) {
  uintptr_t a = reinterpret_cast<uintptr_t>(p);
  return gSlots[((a >> 2) ^ (a >> 10)) % kSlots].word;
}

// Bumped after the caller's store, read before the waiter's test (both sequentially consistent),
// so a notify between a waiter's test and its sleep ends the sleep at once.
void wakeAll(const volatile void* p) {
  std::atomic<uint32_t>& w = slotOf(p);
  w.fetch_add(1);
  emscripten_futex_wake(&w, INT_MAX);
}

int64_t monitor(const volatile void* p) { return slotOf(p).load(); }

void sleepWhile(const volatile void* p, int64_t seen) {
  emscripten_futex_wait(&slotOf(p), uint32_t(seen), INFINITY);
}

}  // namespace

_LIBCPP_BEGIN_NAMESPACE_STD

void __cxx_atomic_notify_one(void const volatile* p) { wakeAll(p); }
void __cxx_atomic_notify_all(void const volatile* p) { wakeAll(p); }
__cxx_contention_t __libcpp_atomic_monitor(void const volatile* p) { return monitor(p); }
void __libcpp_atomic_wait(void const volatile* p, __cxx_contention_t seen) { sleepWhile(p, seen); }

void __cxx_atomic_notify_one(__cxx_atomic_contention_t const volatile* p) { wakeAll(p); }
void __cxx_atomic_notify_all(__cxx_atomic_contention_t const volatile* p) { wakeAll(p); }
__cxx_contention_t __libcpp_atomic_monitor(__cxx_atomic_contention_t const volatile* p) { return monitor(p); }
void __libcpp_atomic_wait(__cxx_atomic_contention_t const volatile* p, __cxx_contention_t seen) {
  sleepWhile(p, seen);
}

_LIBCPP_END_NAMESPACE_STD

#pragma once
// How far a long step has got, for a display on another thread. The step stores plain counts
// (relaxed atomics, at most every few thousand records); the display polls them. Steps report to
// the counter installed with KWProgressCounter::setCurrent(), and to nothing when none is, so
// callers that show no progress pay one relaxed load per step.

#include <atomic>
#include <cstdint>
#include <string>

namespace kw {

class KWProgressCounter {
public:
  // Begins a step of `total` units; `noun` ("glyphs") names them, or null for a percentage
  // (bytes). `noun` must outlive the step: a string literal.
  void start(uint64_t total, const char* noun) {
    done_.store(0, std::memory_order_relaxed);
    total_.store(total, std::memory_order_relaxed);
    noun_.store(noun, std::memory_order_relaxed);
  }
  void reach(uint64_t done) { done_.store(done, std::memory_order_relaxed); }
  void finish() { reach(total_.load(std::memory_order_relaxed)); }

  uint64_t done() const { return done_.load(std::memory_order_relaxed); }
  uint64_t total() const { return total_.load(std::memory_order_relaxed); }
  const char* noun() const { return noun_.load(std::memory_order_relaxed); }

  // The counter long steps report to (null: none). Set by whoever shows progress, for the
  // duration of its display.
  static KWProgressCounter* current() { return current_.load(std::memory_order_relaxed); }
  static void setCurrent(KWProgressCounter* counter) {
    current_.store(counter, std::memory_order_relaxed);
  }

private:
  std::atomic<uint64_t> done_{0};
  std::atomic<uint64_t> total_{0};
  std::atomic<const char*> noun_{nullptr};
  static inline std::atomic<KWProgressCounter*> current_{nullptr};
};

// How often steps report: every megabyte read, every thousand-odd glyphs.
inline constexpr uint64_t KWProgressByteStride = uint64_t(1) << 20;
inline constexpr uint64_t KWProgressRecordStride = 1024;

// Reports a running position to the current counter, only when it has moved by `stride` since
// the last report, so that a loop over millions of records stays as fast as without it.
class KWProgressReporter {
public:
  KWProgressReporter(uint64_t total, const char* noun, uint64_t stride)
      : counter_(KWProgressCounter::current()), stride_(stride) {
    if (counter_)
      counter_->start(total, noun);
  }
  explicit operator bool() const { return counter_ != nullptr; }
  void reach(uint64_t done) {
    if (counter_ && done - reported_ >= stride_) {
      reported_ = done;
      counter_->reach(done);
    }
  }
  void finish() {
    if (counter_)
      counter_->finish();
  }

private:
  KWProgressCounter* counter_;
  uint64_t stride_;
  uint64_t reported_ = 0;
};

// "65,000": thousands grouped, as people read large counts.
std::string KWGroupedNumber(uint64_t number);

// What a progress line adds: "43%", or "12,345 of 65,000 glyphs" when `noun` is given. Empty
// when the total is not known (0).
std::string KWProgressText(uint64_t done, uint64_t total, const char* noun);

} // namespace kw

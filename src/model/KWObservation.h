#pragma once
// Observation of named properties without a toolkit: an observer subscribes to one property of
// one object (any address serves as the object's identity) and is told before and after each
// change. Everything runs on the main thread; nothing is locked.

#include "model/KWValue.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kw {

enum class KWObservationPhase { WillChange, DidChange };

using KWObservationCallback = std::function<void(const void* object, std::string_view property,
                                                 KWObservationPhase phase, const Value& newValue)>;

// Ends a subscription when destroyed or reset. Move-only; an empty token does nothing.
class KWObservationToken {
public:
  KWObservationToken() = default;
  explicit KWObservationToken(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  KWObservationToken(KWObservationToken&& other) noexcept
      : cancel_(std::exchange(other.cancel_, {})) {}
  KWObservationToken& operator=(KWObservationToken&& other) noexcept;
  KWObservationToken(const KWObservationToken&) = delete;
  KWObservationToken& operator=(const KWObservationToken&) = delete;
  ~KWObservationToken() { reset(); }

  void reset();
  bool isActive() const { return static_cast<bool>(cancel_); }

private:
  std::function<void()> cancel_;
};

class KWObservationRegistry {
public:
  // The registry the difference tree announces to. Never destroyed, so tokens held in static
  // objects can still unsubscribe at exit.
  static KWObservationRegistry& shared();

  KWObservationToken observe(const void* object, std::string property,
                             KWObservationCallback callback);

  // Calls every observer of (object, property) that was subscribed when the announcement began
  // and is still subscribed when its turn comes, so an observer may unsubscribe itself or others
  // from inside its callback.
  void announce(const void* object, std::string_view property, KWObservationPhase phase,
                const Value& newValue);
  // Will-change, then did-change, both with `newValue`.
  void announceChange(const void* object, std::string_view property, const Value& newValue);

  // Lets announcers skip computing a value nobody listens for.
  bool hasObservers(const void* object, std::string_view property) const;

private:
  struct Entry {
    KWObservationCallback callback;
    bool active = true;
  };
  using Key = std::pair<const void*, std::string>;
  struct KeyLess {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return a.first != b.first ? std::less<const void*>()(a.first, b.first)
                                : std::string_view(a.second) < std::string_view(b.second);
    }
  };
  void remove(const void* object, const std::string& property, const Entry* entry);

  std::map<Key, std::vector<std::shared_ptr<Entry>>, KeyLess> observers_;
};

// Shorthands for the shared registry.
inline KWObservationToken KWObserve(const void* object, std::string property,
                                    KWObservationCallback callback) {
  return KWObservationRegistry::shared().observe(object, std::move(property), std::move(callback));
}

} // namespace kw

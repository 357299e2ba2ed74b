/*
 * Keeps, for each object address and property name, a list of observer entries held by shared
 * pointer. observe adds an entry and returns a token whose cancel function calls remove with that
 * entry's address, so the token alone can end the subscription. announce walks a copy of the list,
 * and remove clears an entry's active flag as it erases it. A callback can therefore unsubscribe
 * itself or others mid-announcement without breaking the walk or getting a late call.
 */
#include "model/KWObservation.h"

#include <algorithm>

namespace kw {

// Cancels this token's own subscription before taking over the other's, so assigning onto a live
// token never leaves its old registration behind; the self check stops a self-move from cancelling
// the subscription it keeps.
KWObservationToken& KWObservationToken::operator=(KWObservationToken&& other) noexcept {
  if (this != &other) {
    reset();
    cancel_ = std::exchange(other.cancel_, {});
  }
  return *this;
}

void KWObservationToken::reset() {
  // The function is moved out before it runs, so if cancelling reenters reset or destroys the
  // token, the token is already empty and the cancel runs only once.
  if (auto cancel = std::exchange(cancel_, {}))
    cancel();
}

KWObservationRegistry& KWObservationRegistry::shared() {
  static KWObservationRegistry* registry = new KWObservationRegistry;
  return *registry;
}

KWObservationToken KWObservationRegistry::observe(const void* object, std::string property,
                                                  KWObservationCallback callback) {
  auto entry = std::make_shared<Entry>();
  entry->callback = std::move(callback);
  // The token captures the raw address rather than the shared pointer, so a token does not keep
  // its entry alive; the address only identifies the entry during removal.
  const Entry* identity = entry.get();
  observers_[Key(object, property)].push_back(std::move(entry));
  // The lambda captures `this`, so the registry must outlive every token it hands out.
  return KWObservationToken([this, object, property = std::move(property), identity] {
    remove(object, property, identity);
  });
}

void KWObservationRegistry::remove(const void* object, const std::string& property,
                                   const Entry* entry) {
  auto it = observers_.find(std::pair<const void*, std::string_view>(object, property));
  if (it == observers_.end())
    return;
  auto& list = it->second;
  auto found = std::find_if(list.begin(), list.end(),
                            [entry](const std::shared_ptr<Entry>& e) { return e.get() == entry; });
  if (found == list.end())
    return;
  // An announcement in progress may still hold the entry; the flag keeps it from being called.
  (*found)->active = false;
  list.erase(found);
  // Dropping an emptied list makes hasObservers report false once the last observer of that key is
  // gone.
  if (list.empty())
    observers_.erase(it);
}

void KWObservationRegistry::announce(const void* object, std::string_view property,
                                     KWObservationPhase phase, const Value& newValue) {
  auto it = observers_.find(std::pair<const void*, std::string_view>(object, property));
  if (it == observers_.end())
    return;
  // A snapshot: callbacks may subscribe or unsubscribe while we walk it.
  std::vector<std::shared_ptr<Entry>> snapshot = it->second;
  for (const auto& entry : snapshot)
    if (entry->active)
      entry->callback(object, property, phase, newValue);
}

void KWObservationRegistry::announceChange(const void* object, std::string_view property,
                                           const Value& newValue) {
  announce(object, property, KWObservationPhase::WillChange, newValue);
  announce(object, property, KWObservationPhase::DidChange, newValue);
}

bool KWObservationRegistry::hasObservers(const void* object, std::string_view property) const {
  return observers_.find(std::pair<const void*, std::string_view>(object, property)) !=
         observers_.end();
}

} // namespace kw

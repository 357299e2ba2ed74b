/*
 * Keeps observers as shared entries in registration order. A post walks a copy of the list, so
 * callbacks may add or remove observers while it runs.
 */
#include "model/KWNotificationCenter.h"

#include <algorithm>

namespace kw {

KWNotificationCenter& KWNotificationCenter::defaultCenter() {
  static KWNotificationCenter* center = new KWNotificationCenter;
  return *center;
}

KWObservationToken KWNotificationCenter::addObserver(std::string name, const void* sender,
                                                     KWNotificationCallback callback) {
  auto entry = std::make_shared<Entry>(Entry{std::move(name), sender, std::move(callback)});
  entries_.push_back(entry);
  // The weak pointer makes removal through a token do nothing once its entry is gone.
  return KWObservationToken([this, weak = std::weak_ptr<Entry>(entry)] {
    auto e = weak.lock();
    if (!e)
      return;
    // Cleared first so that a post already holding this entry in its snapshot skips it.
    e->active = false;
    std::erase(entries_, e);
  });
}

void KWNotificationCenter::post(std::string name, const void* sender, Value::Dictionary userInfo) {
  const KWNotification notification{std::move(name), sender, std::move(userInfo)};
  std::vector<std::shared_ptr<Entry>> snapshot = entries_;
  for (const auto& entry : snapshot) {
    if (!entry->active || entry->name != notification.name)
      continue;
    if (entry->sender && entry->sender != sender)
      continue;
    entry->callback(notification);
  }
}

} // namespace kw

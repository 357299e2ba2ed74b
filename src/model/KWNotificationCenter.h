#pragma once
// Named notifications: a sender posts a name with user info; observers register for a name,
// optionally only from one sender. Delivery is synchronous, on the posting (main) thread.

#include "model/KWObservation.h"
#include "model/KWValue.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kw {

struct KWNotification {
  std::string name;
  const void* sender = nullptr;
  Value::Dictionary userInfo;
};

using KWNotificationCallback = std::function<void(const KWNotification&)>;

class KWNotificationCenter {
public:
  // Never destroyed, so tokens held in static objects can still unsubscribe at exit.
  static KWNotificationCenter& defaultCenter();

  // A null `sender` receives the name from every sender. The token must not outlive the centre.
  KWObservationToken addObserver(std::string name, const void* sender,
                                 KWNotificationCallback callback);

  // Observers registered when posting begins and still registered when their turn comes are
  // called in registration order; they may add or remove observers from inside the callback.
  void post(std::string name, const void* sender, Value::Dictionary userInfo = {});

private:
  struct Entry {
    std::string name;
    const void* sender;
    KWNotificationCallback callback;
    bool active = true;
  };
  std::vector<std::shared_ptr<Entry>> entries_;
};

} // namespace kw

/*
 * Checks two ways of listening for changes: KWObservationRegistry, keyed by an object address and
 * a property name, and KWNotificationCenter, keyed by a notification name and an optional sender.
 * A subscription lasts as long as its KWObservationToken: moving the token keeps it, and resetting
 * the token ends it. The tests also set what happens when tokens are reset, or observers added,
 * while a delivery is still running.
 */
#include "model/KWObservation.h"

#include "model/KWNotificationCenter.h"

#include <gtest/gtest.h>

namespace kw {
namespace {

// One delivered callback. It is compared as a whole, so a test can check the exact sequence of
// object, property, phase and value.
struct Call {
  const void* object;
  std::string property;
  KWObservationPhase phase;
  Value value;
  bool operator==(const Call&) const = default;
};

TEST(KWObservation, DeliversOnlyToTheObservedPropertyOfTheObservedObject) {
  KWObservationRegistry registry;
  int a = 0, b = 0;
  std::vector<Call> calls;
  auto record = [&](const void* o, std::string_view p, KWObservationPhase ph, const Value& v) {
    calls.push_back({o, std::string(p), ph, v});
  };
  auto token = registry.observe(&a, "markedState", record);
  // announceChange sends both phases, WillChange and then DidChange, each with the new value 1.
  // The two announce calls after it miss, one on the property and one on the object, so only two
  // calls are recorded.
  registry.announceChange(&a, "markedState", 1);
  registry.announce(&a, "title", KWObservationPhase::DidChange, "x");
  registry.announce(&b, "markedState", KWObservationPhase::DidChange, 0);
  EXPECT_EQ(calls, (std::vector<Call>{{&a, "markedState", KWObservationPhase::WillChange, 1},
                                      {&a, "markedState", KWObservationPhase::DidChange, 1}}));
  EXPECT_TRUE(registry.hasObservers(&a, "markedState"));
  EXPECT_FALSE(registry.hasObservers(&b, "markedState"));

  // Moving leaves the source token inactive and the subscription with the target, so the next
  // announce still reaches record and adds a third call.
  KWObservationToken moved = std::move(token);
  EXPECT_FALSE(token.isActive());
  registry.announce(&a, "markedState", KWObservationPhase::DidChange, 0);
  EXPECT_EQ(calls.size(), 3u) << "a moved token keeps the subscription";
  // Resetting the only token for (a, "markedState") removes the last observer, so the next
  // announce adds nothing and hasObservers turns false.
  moved.reset();
  registry.announce(&a, "markedState", KWObservationPhase::DidChange, 0);
  EXPECT_EQ(calls.size(), 3u);
  EXPECT_FALSE(registry.hasObservers(&a, "markedState"));
}

TEST(KWObservation, ObserversMayUnsubscribeThemselvesAndOthersDuringACallback) {
  KWObservationRegistry registry;
  int object = 0;
  std::vector<std::string> order;
  KWObservationToken first, second, third, late;
  // Observers are called in the order they subscribed, so first runs before second and third.
  // During its call it ends itself and second, and it adds late.
  first = registry.observe(&object, "p", [&](auto...) {
    order.push_back("first");
    first.reset();  // itself
    second.reset(); // a later one: must not be called any more
    late = registry.observe(&object, "p", [&](auto...) { order.push_back("late"); });
  });
  second = registry.observe(&object, "p", [&](auto...) { order.push_back("second"); });
  third = registry.observe(&object, "p", [&](auto...) { order.push_back("third"); });
  // In the first delivery, second is skipped because its token was reset before its turn, and
  // late, added during the delivery, is not called. The second delivery reaches only third and
  // then late.
  registry.announce(&object, "p", KWObservationPhase::DidChange, {});
  EXPECT_EQ(order, (std::vector<std::string>{"first", "third"}));
  order.clear();
  registry.announce(&object, "p", KWObservationPhase::DidChange, {});
  EXPECT_EQ(order, (std::vector<std::string>{"third", "late"}));
}

TEST(KWNotificationCenter, FiltersByNameAndOptionalSender) {
  KWNotificationCenter center;
  int document = 0, other = 0;
  std::vector<std::string> seen;
  // A null sender matches posts from any sender. The second observer takes only posts whose sender
  // is document.
  auto any = center.addObserver("DidChange", nullptr, [&](const KWNotification& n) {
    seen.push_back("any:" + n.userInfo.at("path").stringValue());
  });
  auto fromDocument = center.addObserver("DidChange", &document, [&](const KWNotification& n) {
    EXPECT_EQ(n.sender, &document);
    seen.push_back("document");
  });
  // The first post matches both observers in the order they were added. The second matches only
  // the any-sender one, and the third matches none because of its name.
  center.post("DidChange", &document, {{"path", "a.kernwright"}});
  center.post("DidChange", &other, {{"path", "b.kernwright"}});
  center.post("Unrelated", &document, {{"path", "c"}});
  EXPECT_EQ(seen, (std::vector<std::string>{"any:a.kernwright", "document", "any:b.kernwright"}));

  seen.clear();
  // After the any-sender token is reset, only the document observer is left for this post.
  any.reset();
  center.post("DidChange", &document, {{"path", "a"}});
  EXPECT_EQ(seen, (std::vector<std::string>{"document"}));
}

TEST(KWNotificationCenter, ObserverRemovedDuringPostIsNotCalled) {
  KWNotificationCenter center;
  int calls = 0;
  KWObservationToken second;
  // Resetting second from inside the first callback, during the same post, must keep second's
  // callback from running.
  auto first = center.addObserver("N", nullptr, [&](const KWNotification&) { second.reset(); });
  second = center.addObserver("N", nullptr, [&](const KWNotification&) { ++calls; });
  center.post("N", nullptr);
  EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace kw

/*
 * Exercises EventBus with Recorder subscribers that append each delivered message as
 * name:type:integer:payload to one shared log, so one comparison checks both content and order.
 * Send is expected to deliver at once. Post queues a copy that DeliverPosted, or the bus's own
 * delivery driven by the Qt event loop, hands out later. Recorders can unregister themselves or
 * post from inside their callback, which checks that delivery copes with the subscriber list and
 * the queue changing under it.
 */
#include "base/EventBus.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <string>
#include <vector>

namespace {

// Records what reached it; optionally acts from inside its callback.
struct Recorder {
    std::string name;
    // Not owned; several Recorders point at one vector, so the interleaving of subscribers shows
    // in it.
    std::vector<std::string>* log;
    // Needed only when unregisterSelf or postOnFirst is set; otherwise it stays null and Callback
    // never touches it.
    EventBus* manager = nullptr;
    bool unregisterSelf = false;
    bool postOnFirst = false;

    static void Callback(void* context, const EventMessage& m) {
        auto* self = static_cast<Recorder*>(context);
        self->log->push_back(self->name + ":" + std::to_string(m.type) + ":" +
                             std::to_string(m.integer) + ":" + m.payload.toStdString());
        if (self->unregisterSelf) {
            self->manager->Unregister(&Recorder::Callback, self);
        }
        if (self->postOnFirst) {
            // Cleared before posting, so only the first delivery posts 99 and the message cannot
            // feed itself round after round.
            self->postOnFirst = false;
            self->manager->Post(99);
        }
    }
};

TEST(EventBus, SendDeliversAtOnceToEverySubscriberInRegistrationOrder) {
    EventBus bus;
    std::vector<std::string> log;
    // Aggregate initialisation sets name and log only, leaving manager null and both flags false.
    Recorder a{"a", &log}, b{"b", &log};
    bus.Register(&Recorder::Callback, &a);
    bus.Register(&Recorder::Callback, &b);
    // The second argument does not appear in the log; the lines record type 4, integer 7 and the
    // payload.
    bus.Send(4, 0, 7, "text");
    EXPECT_EQ(log, (std::vector<std::string>{"a:4:7:text", "b:4:7:text"}));
}

TEST(EventBus, RegisteringTheSamePairTwiceDeliversOnce) {
    EventBus bus;
    std::vector<std::string> log;
    Recorder a{"a", &log};
    bus.Register(&Recorder::Callback, &a);
    // The same function and context pair again; the bus must treat it as the one subscriber
    // already held.
    bus.Register(&Recorder::Callback, &a);
    bus.Send(2);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(bus.SubscriberCount(), 1u);
}

TEST(EventBus, PostQueuesUntilDeliveryAndCopiesThePayload) {
    EventBus bus;
    std::vector<std::string> log;
    Recorder a{"a", &log};
    bus.Register(&Recorder::Callback, &a);
    {
        QByteArray payload("My Callsign");
        bus.Post(43, 0, 0, payload);
        payload.fill('x');  // the queued copy must not change with the sender's buffer
    }
    EXPECT_TRUE(log.empty());
    // Nothing was delivered yet: the queued message is only counted.
    EXPECT_EQ(bus.PendingCount(), 1u);
    bus.DeliverPosted();
    EXPECT_EQ(log, (std::vector<std::string>{"a:43:0:My Callsign"}));
    EXPECT_EQ(bus.PendingCount(), 0u);
}

TEST(EventBus, PostedMessagesArriveThroughTheDeliveryTask) {
    EventBus bus;
    std::vector<std::string> log;
    Recorder a{"a", &log};
    bus.Register(&Recorder::Callback, &a);
    bus.Post(23);
    QElapsedTimer waited;
    waited.start();
    // Waits at most 5 s in 50 ms slices, so the message can only arrive through the event loop,
    // never through DeliverPosted; on timeout the log stays empty and the check below fails.
    while (log.empty() && waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    // With no integer or payload given, the line shows 0 and an empty payload.
    EXPECT_EQ(log, (std::vector<std::string>{"a:23:0:"}));
}

TEST(EventBus, SubscriberMayUnregisterInsideItsOwnCallback) {
    EventBus bus;
    std::vector<std::string> log;
    // Positional: name, log, manager, unregisterSelf.
    Recorder a{"a", &log, &bus, /*unregisterSelf=*/true};
    Recorder b{"b", &log};
    bus.Register(&Recorder::Callback, &a);
    bus.Register(&Recorder::Callback, &b);
    bus.Send(9);  // a gets this one, then leaves; b still gets it
    bus.Send(10);
    EXPECT_EQ(log, (std::vector<std::string>{"a:9:0:", "b:9:0:", "b:10:0:"}));
    EXPECT_EQ(bus.SubscriberCount(), 1u);
}

TEST(EventBus, UnregisteredSubscriberMissesQueuedMessagesAndReRegisteringRevivesIt) {
    EventBus bus;
    std::vector<std::string> log;
    Recorder a{"a", &log};
    bus.Register(&Recorder::Callback, &a);
    bus.Post(27);
    // Unregistered after posting: the queued message is dropped at delivery, not at Post.
    bus.Unregister(&Recorder::Callback, &a);
    bus.DeliverPosted();
    EXPECT_TRUE(log.empty());
    bus.Register(&Recorder::Callback, &a);
    // Registering again makes delivery work as before; one message reaches a.
    bus.Send(27);
    EXPECT_EQ(log.size(), 1u);
}

TEST(EventBus, MessagesPostedDuringDeliveryWaitForTheNextRound) {
    EventBus bus;
    std::vector<std::string> log;
    Recorder a{"a", &log, &bus};
    a.postOnFirst = true;
    bus.Register(&Recorder::Callback, &a);
    bus.Post(1);
    // The 99 posted inside this round's callback is queued, not delivered in the same round.
    bus.DeliverPosted();
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(bus.PendingCount(), 1u);
    bus.DeliverPosted();
    EXPECT_EQ(log.back(), "a:99:0:");
}

}  // namespace

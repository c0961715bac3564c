// A subscriber's handlers on events of different kinds come off together, and only its own.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Subscriptions.h"

namespace {

TEST(Subscriptions, RemoveAllTakesOffOnlyTheOwnersHandlersOnEveryEvent) {
    Engine::Event<> closed;
    Engine::Event<const std::string&> failed;
    int ours = 0;
    int theirs = 0;
    closed.Add([&] { ++theirs; });

    Engine::Subscriptions subscriptions;
    subscriptions.Add(closed, [&] { ++ours; });
    subscriptions.Add(failed, [&](const std::string&) { ++ours; });
    closed.Raise();
    failed.Raise("No fill");
    EXPECT_EQ(ours, 2);
    EXPECT_FALSE(subscriptions.Empty());

    subscriptions.RemoveAll();
    EXPECT_TRUE(subscriptions.Empty());
    closed.Raise();
    failed.Raise("No fill");
    EXPECT_EQ(ours, 2) << "none of ours is called after RemoveAll";
    EXPECT_EQ(theirs, 2) << "another subscriber's handler stays";
    EXPECT_EQ(failed.Count(), 0u);

    subscriptions.RemoveAll();  // a second call has nothing to take off
    EXPECT_EQ(closed.Count(), 1u);
}

}  // namespace

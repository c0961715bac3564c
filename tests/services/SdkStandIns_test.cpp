// The outside-service stand-ins answer like the services do: later, on the main thread.

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/World.h"
#include "sdk/facebook/FacebookSdk.h"
#include "sdk/firebase/FirebaseApp.h"

TEST(FirebaseAppStandIn, AnswersTheSetStatusInTheNextFrame) {
    struct Case {
        std::optional<Sdk::DependencyStatus> set;  // nullopt: left at the default
        Sdk::DependencyStatus expected;
        const char* name;
    };
    const Case cases[] = {
        {std::nullopt, Sdk::DependencyStatus::Available, "Available"},
        {Sdk::DependencyStatus::UnavailableMissing, Sdk::DependencyStatus::UnavailableMissing,
         "UnavailableMissing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::World world;
        Sdk::FirebaseAppStandIn firebase;
        if (c.set)
            firebase.SetAnswer(*c.set);
        std::optional<Sdk::DependencyStatus> answer;
        firebase.CheckAndFixDependenciesAsync([&](Sdk::DependencyStatus s) { answer = s; });
        EXPECT_FALSE(answer) << "never inside the asking call";
        world.Step();
        ASSERT_TRUE(answer);
        EXPECT_EQ(*answer, c.expected);
        EXPECT_STREQ(Sdk::DependencyStatusName(*answer), c.name);
    }
}

TEST(FirebaseAppStandIn, DestroyedBeforeAnsweringNeverCalls) {
    Engine::World world;
    bool called = false;
    {
        Sdk::FirebaseAppStandIn firebase;
        firebase.CheckAndFixDependenciesAsync([&](Sdk::DependencyStatus) { called = true; });
    }
    world.Step();
    EXPECT_FALSE(called);
}

TEST(FacebookSdkStandIn, InitCompletesNextFrameAndOnlyThenTakesEvents) {
    Engine::World world;
    Sdk::FacebookSdkStandIn facebook;
    int completions = 0;
    // The completion activates the app itself, which counts because the SDK already takes events
    // when it runs this callback.
    facebook.Init([&] {
        ++completions;
        facebook.ActivateApp();
    });
    // This event and the activation after it come before completion and are dropped, not queued:
    // the final record holds only "kept" and one activation, the callback's.
    facebook.LogAppEvent("dropped");
    facebook.ActivateApp();
    EXPECT_FALSE(facebook.IsInitialized());
    // One step completes the initialisation; the second would expose a completion that ran twice.
    world.Step();
    world.Step();
    EXPECT_TRUE(facebook.IsInitialized());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(facebook.ActivationCount(), 1);
    facebook.LogAppEvent("kept");
    ASSERT_EQ(facebook.Recorder().Events().size(), 1u);
    EXPECT_EQ(facebook.Recorder().Events()[0].name, "kept");
}

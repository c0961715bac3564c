/*
 * Answers the game's notification calls from a NotificationStore kept in the data folder. Channel,
 * cancel and send calls go through OnStore, which gets the store from Store(), opened on first
 * use, and may run the operation a second time. Problems end in Report, which passes them to the
 * sink or, without one, to the log. Times are compared with the running world's local clock, or
 * the system's when there is no world.
 */
#include "sdk/notifications/DeviceNotificationsStandIn.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/LogSink.h"
#include "engine/core/World.h"
#include "sdk/SdkSettings.h"

namespace Sdk {

namespace {
DeviceNotifications* s_Installed = nullptr;
}  // namespace

DeviceNotifications& DeviceNotifications::Get() {
    if (s_Installed != nullptr)
        return *s_Installed;
    return DeviceNotificationsStandIn::Shared();
}

void DeviceNotifications::Install(DeviceNotifications* binding) {
    s_Installed = binding;
}

DeviceNotificationsStandIn& DeviceNotificationsStandIn::Shared() {
    static DeviceNotificationsStandIn standIn;
    return standIn;
}

DeviceNotificationsStandIn* DeviceNotificationsStandIn::InUse() {
    return s_Installed == nullptr ? &Shared()
                                  : dynamic_cast<DeviceNotificationsStandIn*>(s_Installed);
}

Engine::LocalTime DeviceNotificationsStandIn::Now() {
    Engine::World* world = Engine::World::Current();
    return world != nullptr ? world->GetLocalClock().Now() : Engine::LocalClock::SystemNow();
}

void DeviceNotificationsStandIn::SetProblemSink(NotificationStore::ProblemSink sink) {
    m_ProblemSink = std::move(sink);
    // The store is given a route to Report instead of the sink itself, so the sink is looked up at
    // each report and an empty one falls back to the log.
    m_Store.SetProblemSink([this](const std::string& problem) { Report(problem); });
}

void DeviceNotificationsStandIn::Report(const std::string& problem) const {
    if (m_ProblemSink)
        m_ProblemSink(problem);
    else
        Engine::LogWarning(problem);
}

// The path is worked out on each call, so a changed data folder makes the store open again at the
// new place. The flag keeps a store that was never opened from passing the path test. Failing to
// open with an empty path is not reported.
NotificationStore& DeviceNotificationsStandIn::Store() {
    const std::string path = DataFilePath(NotificationStore::kFileName);
    if (m_StoreOpened && m_Store.Path() == path)
        return m_Store;
    m_StoreOpened = true;
    // Set before Open so that problems found while opening are reported as well.
    m_Store.SetProblemSink([this](const std::string& problem) { Report(problem); });
    if (!m_Store.Open(path) && !path.empty()) {
        Report(fmt::format(
            "notification stand-in: cannot use {} ({}); notifications are kept in memory for "
            "this run",
            path, m_Store.OpenError()));
    }
    return m_Store;
}

// An operation may run twice, and the first result is then thrown away, so it must do its whole
// job again from the store it is given. The return type is deduced, so this definition has to stay
// above its callers.
template <class Operation>
auto DeviceNotificationsStandIn::OnStore(Operation operation) {
    NotificationStore& store = Store();
    auto result = operation(store);
    if (store.Replaced())
        result = operation(store);
    return result;
}

bool DeviceNotificationsStandIn::RegisterChannel(const NotificationChannel& channel) {
    const bool kept = OnStore([&](NotificationStore& store) { return store.PutChannel(channel); });
    if (!kept)
        Report(fmt::format("notification stand-in: the channel {} was not kept ({})", channel.id,
                           Store().LastError()));
    return kept;
}

std::optional<NotificationIntent> DeviceNotificationsStandIn::GetLastNotificationIntent() {
    ++m_IntentRequests;
    // The intent is not cleared by reading, so repeated calls give the same answer.
    return m_OpenedFrom;
}

void DeviceNotificationsStandIn::CancelAllDisplayedNotifications() {
    // A negative result means failure; zero passes without a report. Now() is read inside the
    // operation, so a second run compares with the time of that run.
    if (OnStore([](NotificationStore& store) { return store.RemoveDisplayed(Now()); }) < 0)
        Report(fmt::format("notification stand-in: cannot cancel the displayed notifications ({})",
                           Store().LastError()));
}

void DeviceNotificationsStandIn::CancelAllScheduledNotifications() {
    if (OnStore([](NotificationStore& store) { return store.RemoveScheduled(Now()); }) < 0)
        Report(fmt::format("notification stand-in: cannot cancel the scheduled notifications ({})",
                           Store().LastError()));
}

int64_t DeviceNotificationsStandIn::SendNotification(const DeviceNotification& notification,
                                                     std::string_view channelId) {
    // The channel check and the Add form one operation, so a repeat checks the channels afresh
    // before adding. Channels that cannot be read and an unregistered channel both give 0, without
    // a report from here. The return type is spelled out because the plain 0 would otherwise be
    // deduced as int.
    return OnStore([&](NotificationStore& store) -> int64_t {
        const std::optional<std::vector<NotificationChannel>> channels = store.Channels();
        if (!channels)
            return 0;
        const bool registered =
            std::any_of(channels->begin(), channels->end(),
                        [&](const NotificationChannel& c) { return c.id == channelId; });
        if (!registered)
            return 0;
        return store.Add(notification, channelId);
    });
}

}  // namespace Sdk

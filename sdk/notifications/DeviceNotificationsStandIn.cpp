#include "sdk/notifications/DeviceNotificationsStandIn.h"

#include <algorithm>
#include <cstdio>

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

NotificationStore& DeviceNotificationsStandIn::Store() {
    const std::string path = DataFilePath(NotificationStore::kFileName);
    if (m_StoreOpened && m_Store.Path() == path)
        return m_Store;
    m_StoreOpened = true;
    if (!m_Store.Open(path) && !path.empty()) {
        Engine::LogWarning(
            fmt::format("notification stand-in: cannot use {} ({}); notifications are kept in "
                        "memory for this run",
                        path.c_str(), m_Store.OpenError().c_str()));
    }
    return m_Store;
}

void DeviceNotificationsStandIn::RegisterChannel(const NotificationChannel& channel) {
    Store().PutChannel(channel);
}

std::optional<NotificationIntent> DeviceNotificationsStandIn::GetLastNotificationIntent() {
    ++m_IntentRequests;
    return m_OpenedFrom;
}

void DeviceNotificationsStandIn::CancelAllDisplayedNotifications() {
    Store().RemoveDisplayed(Now());
}

void DeviceNotificationsStandIn::CancelAllScheduledNotifications() {
    Store().RemoveScheduled(Now());
}

int64_t DeviceNotificationsStandIn::SendNotification(const DeviceNotification& notification,
                                                     std::string_view channelId) {
    const std::vector<NotificationChannel> channels = Store().Channels();
    const bool registered =
        std::any_of(channels.begin(), channels.end(),
                    [&](const NotificationChannel& c) { return c.id == channelId; });
    if (!registered)
        return 0;
    return Store().Add(notification, channelId);
}

}  // namespace Sdk

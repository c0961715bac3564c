#pragma once
// Desktop stand-in for the phone's local notifications. Channels and notifications live in a
// NotificationStore in the data folder ("notifications.sqlite3"; memory only while no folder is
// set), so what one run schedules is still there for the next run and for `tessel
// notifications`. Whether a notification is displayed or still scheduled is judged by the running
// world's LocalClock (the system's local time when no world runs).
//
// Opening the app from a notification: the app names the notification the player tapped
// (SetOpenedFrom, from --from-notification) before the game starts; GetLastNotificationIntent
// then answers it for the whole run, as the platform does.
//
// A store that fails an operation fails it here too (a refused channel, a refused post); one
// found damaged is replaced by a fresh store (see NotificationStore) and the operation is done
// again there once, so the game's scheduling goes on. Problems go to the problem sink the app
// installs (its log). Main thread only.

#include <optional>
#include <string>

#include "sdk/notifications/DeviceNotifications.h"
#include "sdk/notifications/NotificationStore.h"

namespace Sdk {

class DeviceNotificationsStandIn : public DeviceNotifications {
public:
    DeviceNotificationsStandIn() = default;
    DeviceNotificationsStandIn(const DeviceNotificationsStandIn&) = delete;
    DeviceNotificationsStandIn& operator=(const DeviceNotificationsStandIn&) = delete;

    // The process-wide stand-in that DeviceNotifications::Get() falls back to.
    static DeviceNotificationsStandIn& Shared();
    // The stand-in when it is the binding in use, else null (a real binding is installed).
    static DeviceNotificationsStandIn* InUse();

    bool RegisterChannel(const NotificationChannel& channel) override;
    std::optional<NotificationIntent> GetLastNotificationIntent() override;
    void CancelAllDisplayedNotifications() override;
    void CancelAllScheduledNotifications() override;
    // Refused (0) when the channel has not been registered.
    int64_t SendNotification(const DeviceNotification& notification,
                             std::string_view channelId) override;

    // The app was opened by tapping `intent`'s notification; none: opened from the launcher.
    void SetOpenedFrom(std::optional<NotificationIntent> intent) {
        m_OpenedFrom = std::move(intent);
    }
    // The table in the current data folder (reopened when the folder changed).
    NotificationStore& Store();
    // Where the stand-in's problems go (a store it cannot use, a damaged file kept aside);
    // empty: stderr.
    void SetProblemSink(NotificationStore::ProblemSink sink);
    int IntentRequests() const { return m_IntentRequests; }

private:
    static Engine::LocalTime Now();
    void Report(const std::string& problem) const;
    // Runs `operation` on the store; when it failed on a damaged file that the store replaced,
    // once more on the fresh one.
    template <class Operation>
    auto OnStore(Operation operation);

    NotificationStore m_Store;
    NotificationStore::ProblemSink m_ProblemSink;
    bool m_StoreOpened = false;
    std::optional<NotificationIntent> m_OpenedFrom;
    int m_IntentRequests = 0;
};

}  // namespace Sdk

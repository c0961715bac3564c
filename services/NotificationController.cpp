/*
 * Turns two stored lists, reminder texts and fire times, into notifications scheduled on the
 * device. Start fills both lists through a shared loader that swaps an unusable stored text for
 * the built-in resource. Later the set-up routine clears what is pending and calls
 * SetupNotifications, which pairs each time with a random text and hands it to SendNotification.
 * The lists must be loaded before that routine's waits end, since an empty list schedules nothing.
 */
#include "services/NotificationController.h"

#include <array>

#include <fmt/format.h>

#include "engine/routine/Waits.h"
#include "foundation/Consts.h"
#include "foundation/Logger.h"
#include "foundation/SettingsText.h"
#include "services/LogEvents.h"

namespace Tessel {

Sdk::NotificationChannel NotificationController::Channel() {
    Sdk::NotificationChannel channel;
    channel.id = CHANNEL_ID;
    channel.name = "Tessel Channel";
    channel.description = "Generic notifications";
    channel.importance = Sdk::Importance::High;
    channel.canBypassDnd = false;
    channel.canShowBadge = true;
    channel.enableLights = true;
    channel.enableVibration = true;
    channel.vibrationPattern = {};  // the device's default
    channel.lockScreenVisibility = Sdk::LockScreenVisibility::Private;
    return channel;
}

// The readers append to the lists rather than replace them, so a second load without Release in
// between would double the entries.
void NotificationController::Start() {
    FetchRemoteNotificationContents();
    FetchRemoteNotificationTime();
}

void NotificationController::Release() {
    m_Contents.clear();
    m_Times.clear();
}

namespace {

// Reads the settings text of `prefsKey` with `read`. A stored text that `read` cannot use (remote
// configuration wrote something broken) is treated as absent: the built-in resource is seeded in
// its place and read instead, so a bad download never silences the reminders.
template <class Read>
void ReadStoredOrBuiltIn(std::string_view prefsKey, std::string_view resourceName, Read read) {
    // The order of the tests matters: an empty text is never parsed, an accepted text ends the
    // work, and a text that failed but was not stored is the resource itself, which would only
    // fail again. A failed read leaves the list untouched, so the second read adds to nothing half
    // done.
    const SettingsText found = ReadSettingsText(prefsKey, resourceName);
    if (found.text.empty() || read(found.text) || !found.stored)
        return;
    Logger::w({"Notification settings stored under", std::string(prefsKey),
               "are not usable; treated as absent, using the resource", std::string(resourceName)});
    const std::string seeded = ReseedSettingsText(prefsKey, resourceName);
    if (!seeded.empty())
        read(seeded);
}

}  // namespace

void NotificationController::FetchRemoteNotificationContents() {
    ReadStoredOrBuiltIn(
        Consts::PREFS_NOTIFICATION_CONTENTS, CONTENTS_RESOURCE,
        [this](const std::string& text) { return ReadNotificationContents(text, m_Contents); });
}

void NotificationController::FetchRemoteNotificationTime() {
    ReadStoredOrBuiltIn(Consts::PREFS_NOTIFICATION_TIMES, TIMES_RESOURCE,
                        [this](const std::string& text) {
                            return ReadNotificationTimes(text, kDefaultTime, m_Times);
                        });
}

void NotificationController::SetupNotificationsWithDelay(float delay) {
    StartRoutine(DoSetupNotificationWithDelay(delay));
}

Engine::Routine NotificationController::DoSetupNotificationWithDelay(float delay) {
    co_await Engine::WaitSeconds(delay);
    Sdk::DeviceNotifications& device = Sdk::DeviceNotifications::Get();
    if (!device.RegisterChannel(Channel()))
        Logger::w({"Notification: the device did not keep the channel", CHANNEL_ID,
                   "; the reminders it refuses are tried again at the next launch"});
    // Started on its own rather than awaited: it may wait for Firebase without end, and the
    // scheduling below must not wait with it.
    if (device.GetLastNotificationIntent())
        StartRoutine(TrackOpenAppFromNotification());
    device.CancelAllDisplayedNotifications();
    // Has to come before SetupNotifications; after it, this would wipe the fresh set as well.
    device.CancelAllScheduledNotifications();
    co_await Engine::WaitSeconds(1.f);
    SetupNotifications();
}

void NotificationController::SetupNotifications() {
    // Guards the random pick below, which needs at least one text. On the routine's path the old
    // reminders are already cancelled by now, so an empty list leaves none scheduled.
    if (m_Contents.empty() || m_Times.empty())
        return;
    Engine::World& world = GetWorld();
    for (const NotificationTime& entry : m_Times) {
        // Each entry draws independently, so two reminders of one set can carry the same text.
        const int pick = world.GetEffectsRandom().Range(0, static_cast<int>(m_Contents.size()));
        const NotificationContent& content = m_Contents[static_cast<size_t>(pick)];
        // Day offsets count from local midnight, not from the present moment: at 18:30 on 5 May,
        // day 1 with time 11:00 gives midnight of 5 May plus 24 h plus 11 h, which is 11:00 on 6
        // May.
        const auto today = std::chrono::floor<std::chrono::days>(world.GetLocalClock().Now());
        const Engine::LocalTime fireTime = today + std::chrono::days{entry.day} + entry.time;
        Logger::d("Send notification: Id: " + std::to_string(content.id) +
                  " on time: " + FormatLogTime(fireTime));
        SendNotification(content.title, content.message, fireTime, 0, false, CHANNEL_ID,
                         content.iconId, LARGE_ICON_ID);
    }
}

void NotificationController::SendNotification(std::string_view title, std::string_view body,
                                              Engine::LocalTime deliveryTime, int badgeNumber,
                                              bool reschedule, std::string_view channelId,
                                              std::string_view smallIcon,
                                              std::string_view largeIcon) {
    (void)badgeNumber;
    (void)reschedule;
    const std::string_view channel = channelId.empty() ? std::string_view(CHANNEL_ID) : channelId;
    Sdk::DeviceNotification notification;
    notification.title = title;
    notification.text = body;
    notification.smallIcon = smallIcon;
    notification.largeIcon = largeIcon;
    notification.fireTime = deliveryTime;
    notification.color = kColor;
    notification.group = channel;
    // A result of 0 means refusal. It is only logged, so the loop in SetupNotifications goes on to
    // the next entry.
    if (Sdk::DeviceNotifications::Get().SendNotification(notification, channel) == 0) {
        Logger::w({"Notification: the device refused the notification", std::string(title), "for",
                   FormatLogTime(deliveryTime), "; it is scheduled again at the next launch"});
    }
}

Engine::Routine NotificationController::TrackOpenAppFromNotification() {
    // With Firebase ready first, the event goes straight to it instead of competing for the few
    // places LogEvents keeps for early events.
    co_await Engine::WaitUntil([] { return LogEvents::IsFirebaseReady(); });
    LogEvents::Log("open_app_from_notification");
    Logger::d("Open app from notification!!!");
}

std::string NotificationController::FormatLogTime(Engine::LocalTime time) {
    using namespace std::chrono;
    static constexpr std::array<const char*, 7> kDays = {"Sun", "Mon", "Tue", "Wed",
                                                         "Thu", "Fri", "Sat"};
    static constexpr std::array<const char*, 12> kMonths = {
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const local_days date = floor<days>(time);
    const year_month_day ymd{date};
    const hh_mm_ss clock{time - date};
    // The weekday encoding has Sunday as 0, matching kDays, while months start at 1, hence the
    // minus 1: May is 5 and reads kMonths[4].
    return fmt::format("{}, {:02} {} {:03} {:02}:{:02}:{:02} GMT",
                       kDays[weekday{date}.c_encoding()], static_cast<unsigned>(ymd.day()),
                       kMonths[static_cast<unsigned>(ymd.month()) - 1],
                       static_cast<int>(ymd.year()), clock.hours().count(), clock.minutes().count(),
                       clock.seconds().count());
}

}  // namespace Tessel

/*
 * Turns recorded requests into screen switches. Requests edit the stack or name a screen to kill
 * and raise screenQueueDirty; the DoUpdate routine sees the flag, kills the current screen if
 * asked to, lets ApplyPendingSwitch make the top of the stack current, and lowers the flag once
 * that has succeeded. The registry, both queues and the pending fields hold plain pointers to the
 * same screens, so a screen being destroyed has to be taken out of them through Forget. Awake
 * registers the screens before it requests the default one and starts the routine.
 */
#include "screens/framework/ScreenManager.h"

#include <fmt/format.h>
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/routine/Waits.h"
#include "engine/ui/EventSystem.h"
#include "foundation/Logger.h"
#include "screens/framework/ServiceLocator.h"

namespace ScreenMgr {

namespace {

// Walks the tree depth first, an object before its children, starting with the given object
// itself. Screens already destroyed are passed over.
template <class Fn>
void ForEachScreenBelow(Engine::GameObject& object, Fn& fn) {
    for (const auto& component : object.Components()) {
        if (auto* screen = dynamic_cast<BaseScreen*>(component.get());
            screen != nullptr && !screen->IsDestroyed()) {
            fn(*screen);
        }
    }
    for (Engine::Transform* child : object.GetTransform().Children())
        ForEachScreenBelow(child->GetGameObject(), fn);
}

// Climbs the parents from `node`; a node counts as inside itself.
bool IsInside(const Engine::Transform& node, const Engine::Transform& root) {
    for (const Engine::Transform* at = &node; at != nullptr; at = at->Parent()) {
        if (at == &root)
            return true;
    }
    return false;
}

}  // namespace

// --- start-up ---------------------------------------------------------------------------------

void ScreenManager::Awake() {
    ServiceLocator::Instance().Register<ScreenManager>(this, true);
    screenQueue.reserve(kQueueCapacity);
    m_screenQueue.reserve(kQueueCapacity);
    screensList.clear();
    auto registerScreen = [this](BaseScreen& screen) {
        screen.Initialize(this, false);
        // The key is the object's name at this moment, so a later rename is not followed. If two
        // objects share a name, the one visited last is kept here, whereas AddScreen keeps the
        // first.
        screensList[screen.GetGameObject().Name()] = &screen;
    };
    ForEachScreenBelow(GetGameObject(), registerScreen);
    // Needs the registration above: the default screen must be initialised before the routine
    // activates it.
    ShowDefault(false);
    StartRoutine(DoUpdate());
}

void ScreenManager::OnDestroy() {
    // The locator does not own its services: a destroyed manager must not be found there.
    ServiceLocator& locator = ServiceLocator::Instance();
    if (locator.Count() != 0) {
        try {
            // Unregisters only itself: if another manager has taken the place in the meantime,
            // that one stays. Get throws when other services are registered but no manager is, and
            // then there is nothing to undo.
            if (locator.Get<ScreenManager>() == this)
                locator.Unregister<ScreenManager>();
        } catch (const ServiceNotFoundException&) {
        }
    }
}

void ScreenManager::Forget(BaseScreen* screen) {
    // Matched by pointer, not by name, because the object may have been renamed since it was
    // registered.
    std::erase_if(screensList, [screen](const auto& entry) { return entry.second == screen; });
    std::erase(screenQueue, screen);
    std::erase(m_screenQueue, screen);
    for (BaseScreen** field : {&Current, &defaultScreen, &screenToKill, &screenToKeepOnTop,
                               &screenToShowInTheEnd, &m_currentScreen, &m_backupScreen}) {
        if (*field == screen)
            *field = nullptr;
    }
}

// --- requests ---------------------------------------------------------------------------------

BaseScreen* ScreenManager::ShowScreen(const std::string& screenName, bool force) {
    const auto found = screensList.find(screenName);
    if (found == screensList.end() || found->second == nullptr) {
        throw ScreenNotFoundError("ScreenManager: Show failed. Screen with name '" + screenName +
                                  "' does not exist.");
    }
    return ShowScreen(found->second, force);
}

BaseScreen* ScreenManager::ShowScreen(BaseScreen* screen, bool force) {
    if (screen == nullptr) {
        Tessel::Logger::d("Screen Name: ");
        PrintCurrentScreens();
        throw ScreenNotFoundError("ScreenManager: Show(BaseScreen) failed, screen is Null.");
    }
    // An unforced request is dropped while a change is pending, or when the screen is already on
    // top, which keeps a repeated call from stacking it twice. The screen is returned either way,
    // so the result does not tell whether it was pushed.
    if (!force && (screenQueueDirty || (!screenQueue.empty() && screenQueue.back() == screen)))
        return screen;
    screenQueue.push_back(screen);
    InsertionSort(&screenQueue);
    // A screen below the current priority is only stored. With a Popup (100) current, showing a
    // Normal screen (0) gives 100 <= 0, false: the top of the stack has not changed, so no switch
    // is requested.
    if (Current == nullptr || Current->layerPriority <= screen->layerPriority) {
        // A screen that keeps the one below visible only takes its input away. A current
        // screen that is being killed (a queued popup shown from its own out-animation's end)
        // is left to the kill.
        if (Current != nullptr && Current != screenToKill)
            Current->OnDeactivated(screen->hideCurrent, false);
        screenQueueDirty = true;
    }
    return screen;
}

void ScreenManager::ShowDefault(bool force) {
    if (defaultScreen != nullptr)
        ShowScreen(defaultScreen, force);
}

void ScreenManager::Hide() {
    if (!screenQueueDirty && Current != nullptr && Current->IsTransitioning())
        return;
    screenQueueDirty = true;
    screenToKill = Current;
}

void ScreenManager::HideAll() {
    // The current screen is skipped because it leaves through the kill in DoUpdate, which also
    // raises onScreenHide; the others are deactivated here without that event.
    for (BaseScreen* screen : screenQueue) {
        if (screen == Current)
            continue;
        screen->selectedObject.Reset();
        screen->OnDeactivated(true, true);
    }
    screenQueue.clear();
    m_screenQueue.clear();
    m_backupScreen = nullptr;
    m_currentScreen = nullptr;
    screenToKill = Current;
    screenQueueDirty = true;
}

void ScreenManager::HideAllAndShow(const std::string& screenName) {
    // Looked up before anything is hidden, so an unknown name throws and leaves the stack as it
    // was.
    const auto found = screensList.find(screenName);
    if (found == screensList.end() || found->second == nullptr) {
        throw ScreenNotFoundError("ScreenManager: HideAllAndShow failed. Screen with name '" +
                                  screenName + "' does not exist.");
    }
    HideAllAndShow(found->second);
}

void ScreenManager::HideAllAndShow(BaseScreen* screen) {
    HideAll();
    // Held back until the kill, because HideAll empties the stack. A second call before then
    // replaces the first one's screen.
    screenToShowInTheEnd = screen;
}

// --- registry ---------------------------------------------------------------------------------

BaseScreen* ScreenManager::GetScreenByName(const std::string& screenName) {
    const auto found = screensList.find(screenName);
    if (found == screensList.end()) {
        Tessel::Logger::d("Screen Name: " + screenName);
        PrintCurrentScreens();
        throw ScreenNotFoundError("ScreenManager: Get failed. Screen with name '" + screenName +
                                  "' does not exist.");
    }
    return found->second;
}

bool ScreenManager::IsScreenAvailable(const std::string& screenName) const {
    const auto found = screensList.find(screenName);
    return found != screensList.end() && found->second != nullptr;
}

void ScreenManager::AddScreen(BaseScreen* screen) {
    if (screen == nullptr || screensList.count(screen->GetGameObject().Name()) != 0)
        return;
    screen->Initialize(this, false);
    screensList[screen->GetGameObject().Name()] = screen;
}

void ScreenManager::RemoveScreen(const std::string& screenName) {
    screensList.erase(screenName);
}

void ScreenManager::Clean() {
    screenToKill = nullptr;
    screenToKeepOnTop = nullptr;
    screenToShowInTheEnd = nullptr;
    screenQueue.clear();
    m_screenQueue.clear();
    screensList.clear();
    m_currentScreen = nullptr;
    m_backupScreen = nullptr;
}

void ScreenManager::PrintCurrentScreens() const {
    std::string text = "All Current Screens: \n";
    for (const auto& [name, screen] : screensList)
        text += name + "\n";
    Tessel::Logger::d(text);
}

void ScreenManager::Debug(const std::string& text) {
    Tessel::Logger::d("ScreenManager: <b>" + text + "</b>");
}

// --- ordering ---------------------------------------------------------------------------------

int ScreenManager::CompareBaseScreens(const BaseScreen* x, const BaseScreen* y) {
    if (x != nullptr && y != nullptr)
        return x->CompareTo(y);
    return 1;
}

void ScreenManager::InsertionSort(std::vector<BaseScreen*>* list) {
    if (list == nullptr)
        throw std::invalid_argument("list");
    std::vector<BaseScreen*>& items = *list;
    for (size_t i = 1; i < items.size(); ++i) {
        BaseScreen* value = items[i];
        size_t j = i;
        // Only a strictly greater neighbour moves up, which keeps equal screens in order.
        // Priorities 0, 100 with a new 0 pushed last become 0, 0, 100: the 100 shifts right and
        // the new 0 stops behind the older one.
        while (j > 0 && CompareBaseScreens(items[j - 1], value) > 0) {
            items[j] = items[j - 1];
            --j;
        }
        items[j] = value;
    }
}

bool ScreenManager::Contains(const std::vector<BaseScreen*>& list, const BaseScreen* screen) {
    return std::find(list.begin(), list.end(), screen) != list.end();
}

// Removes one entry only. A screen pushed twice by force keeps its other place in the stack.
void ScreenManager::EraseFirst(std::vector<BaseScreen*>& list, const BaseScreen* screen) {
    const auto found = std::find(list.begin(), list.end(), screen);
    if (found != list.end())
        list.erase(found);
}

// --- the update routine -----------------------------------------------------------------------

Engine::Routine ScreenManager::DoUpdate() {
    for (;;) {
        if (screenQueueDirty) {
            if (screenToKill != nullptr && screenToKill == Current) {
                BaseScreen* killed = screenToKill;
                // Raised while the killed screen is still current and still on the stack, so
                // listeners can see both.
                onScreenHide.Invoke(killed);
                EraseFirst(screenQueue, killed);
                if (Engine::EventSystem* events = Engine::EventSystem::Current(GetWorld()))
                    events->SetSelected(nullptr);
                // A killed screen loses its remembered selection, whereas one that is merely
                // covered keeps what ApplyPendingSwitch stored for it.
                killed->selectedObject.Reset();
                killed->OnDeactivated(true, true);
                if (killed->keepOnTopWhenHiding)
                    screenToKeepOnTop = killed;
                screenToKill = nullptr;
                // With no current screen, the switch below has no previous screen to wait for, so
                // the next one can appear while the killed one is still animating out.
                Current = nullptr;
                if (screenToShowInTheEnd != nullptr) {
                    // Pushed before the switch, which would otherwise find the emptied stack and
                    // bring up the default screen. The flag stays raised during the wait, so
                    // unforced show requests are still dropped.
                    screenQueue.push_back(screenToShowInTheEnd);
                    screenToShowInTheEnd = nullptr;
                    co_await Engine::WaitSeconds(kHideAllDelay);
                }
            }
            if (!ApplyPendingSwitch()) {
                co_await Engine::WaitRealSeconds(kUpdateInterval);
                continue;  // the change stays pending
            }
            screenQueueDirty = false;
        }
        KeepSelectionAlive();
        co_await Engine::WaitRealSeconds(kUpdateInterval);
    }
}

bool ScreenManager::ApplyPendingSwitch() {
    // Goes straight to the top: of two screens forced onto the stack between passes, only the
    // upper one is activated.
    BaseScreen* top = screenQueue.empty() ? nullptr : screenQueue.back();
    // The stack ran empty: the default screen is current again.
    BaseScreen* next = top != nullptr ? top : defaultScreen;
    if (Current == next)
        return true;
    BaseScreen* previous = Current;
    Engine::EventSystem* events = Engine::EventSystem::Current(GetWorld());
    // A pass retried while the previous screen animates finds the selection already cleared:
    // what was remembered the first time stays.
    if (previous != nullptr && events != nullptr && events->currentSelected() != nullptr) {
        previous->selectedObject = events->currentSelected();
        events->SetSelected(nullptr);
    }
    // Tested after the selection was cleared, so the old screen's control is deselected at once
    // even though the switch itself has to wait.
    if (previous != nullptr && previous->IsTransitioning())
        return false;
    // Set before the event and OnActivated, so code called from them already finds the new screen
    // in Current. The previous screen is deactivated only after that.
    Current = next;
    if (Current != nullptr) {
        onScreenShow.Invoke(Current);
        Current->OnActivated();
    }
    if (previous != nullptr) {
        // With nothing left to show, the previous screen is hidden.
        previous->OnDeactivated(Current == nullptr || Current->hideCurrent, false);
    } else if (Current != nullptr && Current->hideCurrent) {
        // After a kill there is no previous screen to hide, so everything under the new top is
        // hidden instead, from the top down. With three entries the loop visits indices 1 and 0;
        // with one or none it does not run.
        for (size_t i = screenQueue.size(); i-- > 1;)
            screenQueue[i - 1]->OnDeactivated(true, false);
    }
    if (screenToKeepOnTop != nullptr && screenToKeepOnTop->GetGameObject().ActiveSelf()) {
        Engine::Transform& node = screenToKeepOnTop->GetTransform();
        // Made the last sibling, index 3 of 4 for example, so that the screen on its way out is
        // drawn over the one just activated.
        if (node.Parent() != nullptr)
            node.SetSiblingIndex(static_cast<int>(node.Parent()->ChildCount()) - 1);
        screenToKeepOnTop = nullptr;
    }
    return true;
}

void ScreenManager::KeepSelectionAlive() {
    // Left alone during a transition, when the screen's controls are still moving in or out.
    if (!alwaysOnSelection || Current == nullptr || Current->IsTransitioning())
        return;
    Engine::EventSystem* events = Engine::EventSystem::Current(GetWorld());
    if (events == nullptr)
        return;
    Engine::Selectable* selected = events->currentSelected();
    Engine::Selectable* last = lastSelection.Get();
    // A live selection is only remembered. Once it is lost, the last one is restored, but only if
    // it lies inside the current screen, since otherwise a control of a covered screen would get
    // the input. The screen's default selection comes last; if that is missing or inactive too,
    // nothing is selected.
    if (selected != nullptr && selected->GetGameObject().ActiveInHierarchy()) {
        lastSelection = selected;
    } else if (last != nullptr && last->GetGameObject().ActiveInHierarchy() &&
               IsInside(last->GetTransform(), Current->GetTransform())) {
        events->SetSelected(last);
    } else if (Current->defaultSelection != nullptr &&
               Current->defaultSelection->GetGameObject().ActiveInHierarchy()) {
        events->SetSelected(Current->defaultSelection);
        lastSelection = Current->defaultSelection;
    }
}

}  // namespace ScreenMgr

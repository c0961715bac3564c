#pragma once
// Shows named screens stacked by priority and queues popups. The screens are the manager's
// children; at creation each is initialised and registered under its object's name, the
// default screen is shown, and an update routine starts that applies pending changes every
// 0.1 s of real time, at most one screen switch per pass. Requests (Show, Hide, HideAll...)
// only record what should change; the update routine makes it so, after the current screen has
// finished animating.
//
// The stack (screenQueue) holds the shown screens in ascending layerPriority, the last on top;
// equal priorities keep the order they were shown in. A screen of lower priority than the
// current one waits in the stack until everything above it is gone. A show request made while
// a change is pending is dropped (not deferred) unless forced.
//
// The popup queue (m_screenQueue) shows one popup at a time: entry 0 is showing, the rest
// wait. AddPopup's actions:
//   NORMAL                          append; shown when those before it have closed
//   RIGHT_NEXT                      next after the one showing (appended when fewer than two)
//   FORCE                           the showing popup closes at once, the new one follows, and
//                                   the interrupted one shows again after it
//   FORCE_WITHOUT_CLOSE_PREV_POPUP  shown over the showing popup, which stays visible under
//                                   it and becomes current again when it has closed
// A popup is closed with Hide().
//
// Names that are not registered and missing screens are programmer errors: they throw
// ScreenNotFoundError after logging the registry. Main thread only.

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Selectable.h"
#include "screens/framework/BaseScreen.h"
#include "screens/framework/PopupAction.h"
#include "screens/framework/ScreenEvent.h"

namespace ScreenMgr {

class ScreenNotFoundError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

class ScreenManager : public Engine::Component {
public:
    static constexpr size_t kQueueCapacity = 50;
    // Real seconds between two passes of the update routine.
    static constexpr float kUpdateInterval = 0.1f;
    // Scaled seconds the update routine waits after HideAllAndShow's screen is pushed.
    static constexpr float kHideAllDelay = 0.5f;

    // --- scene settings ----------------------------------------------------------------------
    // Shown at start and whenever the stack runs empty.
    BaseScreen* defaultScreen = nullptr;
    // Keep a UI selection alive at all times (keyboard and gamepad play).
    bool alwaysOnSelection = false;
    // The back key presses the cancel control at once instead of selecting it first.
    bool instantCancelButton = false;

    // --- state -------------------------------------------------------------------------------
    BaseScreen* Current = nullptr;
    // Raised when a screen becomes current, and when the current screen is killed.
    ScreenEvent onScreenShow;
    ScreenEvent onScreenHide;

    // --- screens -----------------------------------------------------------------------------
    // The screen stack, bottom first.
    const std::vector<BaseScreen*>& Breadcrumbs() const { return screenQueue; }
    int ScreenQueueCount() const { return static_cast<int>(m_screenQueue.size()); }
    // The popup queue: entry 0 is showing.
    const std::vector<BaseScreen*>& ScreenQueue() const { return m_screenQueue; }

    BaseScreen* Show(const std::string& screenName) { return ShowScreen(screenName, false); }
    BaseScreen* Show(BaseScreen* screen) { return ShowScreen(screen, false); }
    // Pushes a registered screen; see the class comment. Returns the screen.
    BaseScreen* ShowScreen(const std::string& screenName, bool force);
    BaseScreen* ShowScreen(BaseScreen* screen, bool force);
    // Builds a copy of a registered screen from its screenTemplate, under the manager, named
    // "<name> (<ID>)", and shows it forced. The copy is destroyed once it is killed. Returns it
    // as T, or null when it is not a T (or the screen has no template, which is logged).
    template <class T = BaseScreen>
    T* ShowPopup(const std::string& screenName) {
        return dynamic_cast<T*>(ShowPopupCopy(screenName));
    }
    void ShowDefault(bool force);

    // Kills the current screen at the next pass; ignored while it animates in or out with
    // nothing else pending.
    void Hide();
    // Hides every screen: the current one at the next pass, the rest at once.
    void HideAll();
    // HideAll, then push `screen` once the current screen has been killed.
    void HideAllAndShow(const std::string& screenName);
    void HideAllAndShow(BaseScreen* screen);

    // Queues a registered popup by `action` (class comment). Unless `keepDuplicate`, a popup
    // already queued is moved rather than queued twice.
    void AddPopup(const std::string& screenName, PopupAction action, bool keepDuplicate = false);

    BaseScreen* GetScreenByName(const std::string& screenName);
    bool IsScreenAvailable(const std::string& screenName) const;
    // Registers (and initialises) a screen under its object's name, unless the name is taken.
    void AddScreen(BaseScreen* screen);
    void RemoveScreen(const std::string& screenName);
    // Forgets every screen, pending change and queue.
    void Clean();

    // Stable insertion sort by CompareBaseScreens; a null list throws std::invalid_argument.
    static void InsertionSort(std::vector<BaseScreen*>* list);
    // x.CompareTo(y) when both are set, otherwise 1.
    static int CompareBaseScreens(const BaseScreen* x, const BaseScreen* y);
    // "ScreenManager: <b>text</b>" on the debug log.
    static void Debug(const std::string& text);

    // Called by a screen being destroyed: no list or pending change keeps it.
    void Forget(BaseScreen* screen);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Routine DoUpdate();
    // One pass over a pending change; false when the previous screen is still animating and
    // the pass must be tried again.
    bool ApplyPendingSwitch();
    void KeepSelectionAlive();
    BaseScreen* ShowPopupCopy(const std::string& screenName);
    [[noreturn]] void FailNotFound(const std::string& screenName, const std::string& message);
    void PrintCurrentScreens() const;
    void HandleOnPopupHided();
    // `forced`: the popup shown by FORCE_WITHOUT_CLOSE_PREV_POPUP, whose hiding ended.
    void RestoreBackupPopup(BaseScreen* forced);
    static void EraseFirst(std::vector<BaseScreen*>& list, const BaseScreen* screen);
    static bool Contains(const std::vector<BaseScreen*>& list, const BaseScreen* screen);

    std::map<std::string, BaseScreen*> screensList;
    std::vector<BaseScreen*> screenQueue;
    Engine::SelectableRef lastSelection;
    bool screenQueueDirty = false;
    BaseScreen* screenToKill = nullptr;
    BaseScreen* screenToKeepOnTop = nullptr;
    BaseScreen* screenToShowInTheEnd = nullptr;
    BaseScreen* m_currentScreen = nullptr;
    std::vector<BaseScreen*> m_screenQueue;
    BaseScreen* m_backupScreen = nullptr;
};

}  // namespace ScreenMgr

// The popup queue of the screen manager and its copies of screens (ShowPopup).

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "foundation/Logger.h"
#include "screens/framework/ScreenManager.h"

namespace ScreenMgr {

BaseScreen* ScreenManager::ShowPopupCopy(const std::string& screenName) {
    const auto found = screensList.find(screenName);
    if (found == screensList.end() || found->second == nullptr) {
        throw ScreenNotFoundError("ScreenManager: Show failed. Screen with name '" + screenName +
                                  "' does not exist.");
    }
    const Engine::Prefab* screenTemplate = found->second->screenTemplate;
    if (screenTemplate == nullptr || !screenTemplate->build) {
        Tessel::Logger::e("ScreenManager: ShowPopup('" + screenName +
                          "') needs the screen's template to copy it; set screenTemplate");
        return nullptr;
    }
    Engine::GameObject& object = screenTemplate->build(GetWorld(), &GetTransform());
    BaseScreen* clone = object.GetComponent<BaseScreen>();
    if (clone == nullptr) {
        Tessel::Logger::e("ScreenManager: the template of '" + screenName +
                          "' built an object without a screen");
        GetWorld().Destroy(object);
        return nullptr;
    }
    clone->Initialize(this, true);
    object.SetName(fmt::format("{} ({})", screenName, clone->ID));
    ShowScreen(clone, true);
    return clone;
}

void ScreenManager::AddPopup(const std::string& screenName, PopupAction action,
                             bool keepDuplicate) {
    const auto found = screensList.find(screenName);
    if (found == screensList.end() || found->second == nullptr) {
        throw ScreenNotFoundError("ScreenManager: Show failed. Screen with name '" + screenName +
                                  "' does not exist.");
    }
    BaseScreen* screen = found->second;
    if (!keepDuplicate)
        EraseFirst(m_screenQueue, screen);

    // The queue's own shows are forced: a show dropped because another change was pending
    // would leave its popup first in the queue, never shown and so never closed, and every
    // popup behind it waiting for good.
    switch (action) {
        case PopupAction::RIGHT_NEXT:
            if (m_screenQueue.size() >= 2)
                m_screenQueue.insert(m_screenQueue.begin() + 1, screen);
            else
                m_screenQueue.push_back(screen);
            break;
        case PopupAction::FORCE_WITHOUT_CLOSE_PREV_POPUP:
            m_backupScreen = m_currentScreen;
            // Set aside, it stays in sight under the forced popup but takes no input there,
            // and keeps its selection for when it comes back.
            if (m_backupScreen != nullptr) {
                if (Engine::EventSystem* events = Engine::EventSystem::Current(GetWorld());
                    events != nullptr && events->currentSelected() != nullptr) {
                    m_backupScreen->selectedObject = events->currentSelected();
                    events->SetSelected(nullptr);
                }
                m_backupScreen->OnDeactivated(false, false);
            }
            EraseFirst(m_screenQueue, m_currentScreen);
            EraseFirst(screenQueue, m_currentScreen);
            m_currentScreen = nullptr;
            Current = nullptr;
            ShowScreen(screen, true);
            break;
        case PopupAction::NORMAL:
            m_screenQueue.push_back(screen);
            break;
        case PopupAction::FORCE:
            if (m_screenQueue.empty()) {
                m_screenQueue.push_back(screen);
            } else {
                BaseScreen* showing = m_screenQueue.front();
                if (m_screenQueue.size() == 1)
                    m_screenQueue.push_back(showing);
                else
                    m_screenQueue.insert(m_screenQueue.begin() + 1, showing);
                m_screenQueue.insert(m_screenQueue.begin() + 1, screen);
                Hide();
            }
            break;
    }
    // The forced popup is not in the queue: a popup still waiting there is not its to show.
    if (action != PopupAction::FORCE_WITHOUT_CLOSE_PREV_POPUP && m_screenQueue.size() == 1) {
        m_currentScreen = screen;
        ShowScreen(screen, true);
    }
    if (action == PopupAction::FORCE_WITHOUT_CLOSE_PREV_POPUP)
        screen->ConfigureEnd([this, screen] { RestoreBackupPopup(screen); });
    else
        screen->ConfigureEnd([this] { HandleOnPopupHided(); });
}

void ScreenManager::HandleOnPopupHided() {
    if (m_currentScreen == nullptr)
        return;
    m_currentScreen->RemoveEvents();
    EraseFirst(m_screenQueue, m_currentScreen);
    if (m_screenQueue.empty()) {
        m_currentScreen = nullptr;  // nothing is showing: a later forced popup has none to keep
        return;
    }
    m_currentScreen = m_screenQueue.front();
    m_currentScreen->ConfigureEnd([this] { HandleOnPopupHided(); });
    ShowScreen(m_currentScreen, true);
}

void ScreenManager::RestoreBackupPopup(BaseScreen* forced) {
    if (m_currentScreen != nullptr) {
        m_currentScreen->RemoveEvents();
        EraseFirst(m_screenQueue, m_currentScreen);
    }
    BaseScreen* backup = m_backupScreen;
    m_backupScreen = nullptr;
    m_currentScreen = backup;
    if (backup == nullptr)
        return;  // no popup was showing: whatever is current stays
    // While the forced popup animated out, the screen below may have become current; the
    // restored popup covers it again, as it did before.
    if (Current != nullptr && Current != backup && Current != forced)
        Current->OnDeactivated(backup->hideCurrent, false);
    Current = backup;
    // First in the queue: it is the one showing.
    m_screenQueue.insert(m_screenQueue.begin(), backup);
    screenQueue.push_back(backup);
    // Still visible, so this does not animate it: it takes input again, gets its selection
    // back and is drawn on top.
    backup->OnActivated();
}

}  // namespace ScreenMgr

/*
 * Keeps one list of live selectables, so that a remembered address and serial can be checked
 * before use, and works out whether a control may react and how its graphic is tinted.
 * Construction adds to the list, destruction removes from it, and Find searches it. Selection
 * changes arrive through SetSelectedState, which repaints through RefreshTint.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace Engine {

namespace {
struct Registry {
    std::vector<Selectable*> live;
    // Starts at 1 because an empty SelectableRef holds serial 0.
    uint64_t nextSerial = 1;
};
Registry& Selectables() {
    static Registry registry;
    return registry;
}
}  // namespace

Selectable::Selectable() : m_Serial(Selectables().nextSerial++) {
    Selectables().live.push_back(this);
}

Selectable::~Selectable() {
    auto& live = Selectables().live;
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

Selectable* Selectable::Find(const Selectable* selectable, uint64_t serial) {
    if (selectable == nullptr)
        return nullptr;
    const auto& live = Selectables().live;
    // Compares addresses before reading anything, since `selectable` may dangle. If serial 7 died
    // and serial 12 reuses its address, Find(p, 7) gives null.
    for (Selectable* candidate : live) {
        if (candidate == selectable)
            return candidate->m_Serial == serial && !candidate->IsDestroyed() ? candidate : nullptr;
    }
    return nullptr;
}

bool Selectable::IsInteractable() const {
    if (!m_Interactable)
        return false;
    for (const Transform* node = &GetTransform(); node != nullptr; node = node->Parent()) {
        // The walk includes the control's own node, and disabled groups are passed over.
        const CanvasGroup* group = node->GetGameObject().GetComponent<CanvasGroup>();
        if (group != nullptr && group->Enabled() && !group->interactable())
            return false;
    }
    return true;
}

Graphic* Selectable::targetGraphic() const {
    return m_TargetGraphic != nullptr ? m_TargetGraphic : GetGameObject().GetComponent<Graphic>();
}

void Selectable::RefreshTint() {
    Graphic* graphic = targetGraphic();
    if (graphic == nullptr)
        return;
    // Pressed wins over selected.
    if (IsPressedForTint())
        graphic->SetTint(kPressedTint);
    else if (m_Selected)
        graphic->SetTint(kSelectedTint);
    else
        graphic->SetTint(Color::White());
}

void Selectable::SetSelectedState(bool selected) {
    m_Selected = selected;
    RefreshTint();
}

void Selectable::OnDestroy() {
    if (!m_Selected)
        return;
    if (EventSystem* events = EventSystem::Current(GetWorld())) {
        // Clears the selection only if it is still this control.
        if (events->currentSelected() == this)
            events->SetSelected(nullptr);
    }
}

}  // namespace Engine

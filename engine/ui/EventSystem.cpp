/*
 * Update runs once a frame, hands the input to a replacement handler or to ProcessStandardInput,
 * and from there touches go to HandleTouch and keys to the selection methods. Touches and keys
 * meet in the same canvas walk: Raycast keeps the last hit of it, while CollectCandidates turns it
 * into a list in draw order for navigation. Held fingers live in the fixed array m_Presses, where
 * a slot with finger id -1 is free. The selection and the scopes' first controls are raw pointers
 * paired with serials, so they are resolved through Selectable::Find before use. A process-wide
 * registry, filled by the constructor and emptied by the destructor, lets Current find the
 * dispatcher of a world.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace Engine {

namespace {
// Non-owning pointers in construction order, shared by all worlds. As a function-local static the
// list is built on first use, so it exists before the first constructor adds to it.
std::vector<EventSystem*>& Registry() {
    static std::vector<EventSystem*> all;
    return all;
}

// The enabled button on the object or its nearest ancestor: touches on a button's label or
// icon belong to the button.
Button* OwningButton(GameObject& object) {
    for (Transform* node = &object.GetTransform(); node != nullptr; node = node->Parent()) {
        if (Button* button = node->GetGameObject().GetComponent<Button>();
            button != nullptr && button->Enabled()) {
            return button;
        }
    }
    return nullptr;
}
}  // namespace

EventSystem::EventSystem() {
    Registry().push_back(this);
    // Only a starting capacity to spare regrowth; a larger screen still fits.
    m_Candidates.reserve(32);
}

EventSystem::~EventSystem() {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

EventSystem* EventSystem::Current(const World& world) {
    for (EventSystem* events : Registry()) {
        // An event system marked destroyed but not yet destructed is still registered, so it has
        // to be skipped; a successor in the same world can then be found.
        if (!events->IsDestroyed() && &events->GetWorld() == &world)
            return events;
    }
    return nullptr;
}

void EventSystem::Awake() {
    // The assertion compiles away under NDEBUG, which would leave this variable unused.
    [[maybe_unused]] EventSystem* first = Current(GetWorld());
    assert(first == this &&
           "a second EventSystem in one world: keep one in the scene and reuse it "
           "(EventSystem::Current)");
}

void EventSystem::SetEnabled(bool enabled) {
    if (!enabled)
        ReleaseAll();
    Component::SetEnabled(enabled);
}

void EventSystem::ReleaseAll() {
    for (Press& press : m_Presses) {
        if (press.button != nullptr)
            press.button->Release(false);
        // Resetting the slot puts its finger id back to -1, so when that finger lifts later
        // HandleTouch finds no press and clicks nothing. It also makes a second ReleaseAll do
        // nothing.
        press = {};
    }
}

EventSystem::Press* EventSystem::FindPress(int fingerId) {
    for (Press& press : m_Presses) {
        if (press.fingerId == fingerId)
            return &press;
    }
    return nullptr;
}

// Asking for -1 yields null too, because free slots hold no button.
Button* EventSystem::PressedButton(int fingerId) const {
    for (const Press& press : m_Presses) {
        if (press.fingerId == fingerId)
            return press.button;
    }
    return nullptr;
}

// Clears the slots without calling Release, since the button is going away. The loop runs to the
// end because several fingers may hold the same button.
void EventSystem::Forget(const Button& button) {
    for (Press& press : m_Presses) {
        if (press.button == &button)
            press = {};
    }
}

// An element whose groups make it non-interactable still counts as a hit and covers what lies
// below; one that does not block raycasts is passed through.
Graphic* EventSystem::Raycast(Vec2 screenPoint, bool* interactable) {
    Graphic* hit = nullptr;
    bool hitInteractable = false;
    m_Walker.Walk(GetWorld(), [&](const UiElement& element) {
        if (!element.blocksRaycasts)
            return;
        for (const auto& component : element.object->Components()) {
            if (component->IsDestroyed() || !component->Enabled())
                continue;
            auto* graphic = dynamic_cast<Graphic*>(component.get());
            if (graphic != nullptr && graphic->raycastTarget() &&
                graphic->HitTest(element, screenPoint)) {
                hit = graphic;  // later in the walk is drawn on top
                hitInteractable = element.interactable;
            }
        }
    });
    if (interactable != nullptr)
        *interactable = hitInteractable;
    return hit;
}

// The topmost hit decides alone: if it belongs to no button, or to one that may not react, the
// result is null and nothing beneath it is tried.
Button* EventSystem::ButtonAt(Vec2 screenPoint) {
    bool interactable = false;
    Graphic* hit = Raycast(screenPoint, &interactable);
    if (hit == nullptr || !interactable)
        return nullptr;
    Button* button = OwningButton(hit->GetGameObject());
    return button != nullptr && button->interactable() ? button : nullptr;
}

void EventSystem::Update() {
    const uint64_t frame = GetWorld().GetClock().FrameCount();
    // Zero means no update has run yet. After frame 10, frame 11 continues normally, while frame
    // 12 shows a gap and drops the held presses.
    if (m_LastFrame != 0 && frame != m_LastFrame + 1)
        ReleaseAll();  // we were off in between: nothing held then may click now
    m_LastFrame = frame;

    if (m_Handler != nullptr)
        m_Handler->Process(*this);
    else
        ProcessStandardInput();
}

void EventSystem::ProcessStandardInput() {
    const Input& input = GetWorld().GetInput();
    // Touches come before keys, so a scope pushed by a click already confines a navigation key of
    // the same frame.
    for (int i = 0; i < input.TouchCount(); ++i)
        HandleTouch(input.GetTouch(i));
    if (input.HasNavigation()) {
        if (SelectScopeStart())
            return;  // the first key of a dialog only shows where the selection is
        if (input.Navigation() == NavigationKey::Submit)
            SubmitSelected();
        else
            Navigate(input.Navigation());
    }
    if (input.BackKeyDown())
        CancelSelected();
}

Selectable* EventSystem::currentSelected() const {
    return Selectable::Find(m_Selected, m_SelectedSerial);
}

void EventSystem::SetSelected(Selectable* selectable) {
    Selectable* previous = currentSelected();
    // If the old selection was destroyed, clearing it ends here and leaves the stale pointer in
    // place; its serial no longer matches, so it keeps reading as null.
    if (previous == selectable)
        return;
    if (previous != nullptr)
        previous->SetSelectedState(false);
    m_Selected = selectable;
    m_SelectedSerial = selectable != nullptr ? selectable->Serial() : 0;
    if (selectable != nullptr)
        selectable->SetSelectedState(true);
}

void EventSystem::SubmitSelected() {
    Selectable* selected = currentSelected();
    // Checked at submit time because the control may have been switched off since it was selected.
    // It stays selected either way.
    if (selected == nullptr || !selected->IsActiveAndEnabled() || !selected->IsInteractable())
        return;
    selected->OnSubmit(UiEvent{this, selected});
}

void EventSystem::CancelSelected() {
    Selectable* selected = currentSelected();
    // Looser than submit: a selected control that is disabled or not interactable still passes
    // cancel on, as long as its object is active.
    if (selected == nullptr || !selected->GetGameObject().ActiveInHierarchy())
        return;
    const UiEvent event{this, selected};
    // By index: a handler may add components (the vector may move) or destroy the object.
    const auto& components = selected->GetGameObject().Components();
    // The size is read again on each pass, so a handler added during the loop gets the action as
    // well.
    for (size_t i = 0; i < components.size(); ++i) {
        Component* component = components[i].get();
        if (component->IsDestroyed() || !component->Enabled())
            continue;
        if (auto* handler = dynamic_cast<CancelHandler*>(component))
            handler->OnCancel(event);
    }
}

namespace {
// A node counts as being under itself, so a control on the root object belongs to the scope.
bool IsUnder(const Transform& node, const Transform& root) {
    for (const Transform* at = &node; at != nullptr; at = at->Parent()) {
        if (at == &root)
            return true;
    }
    return false;
}
}  // namespace

void EventSystem::PushNavigationScope(const Transform& root, Selectable* first) {
    // Popping also clears a selection under this root, so pushing the same scope again starts
    // afresh at its first control.
    PopNavigationScope(root);  // once in the stack, on top
    m_Scopes.push_back({&root, first, first != nullptr ? first->Serial() : 0});
}

void EventSystem::PopNavigationScope(const Transform& root) {
    // One match is enough, because pushing removes an earlier entry with the same root.
    const auto found = std::find_if(m_Scopes.begin(), m_Scopes.end(),
                                    [&root](const Scope& scope) { return scope.root == &root; });
    if (found == m_Scopes.end())
        return;
    m_Scopes.erase(found);
    Selectable* selected = currentSelected();
    if (selected != nullptr && IsUnder(selected->GetTransform(), root))
        SetSelected(nullptr);
}

bool EventSystem::SelectScopeStart() {
    const Scope* scope = CurrentScope();
    if (scope == nullptr)
        return false;
    Selectable* selected = currentSelected();
    // A selection left outside the newest scope counts as none, and the key brings it inside.
    if (selected != nullptr && IsUnder(selected->GetTransform(), *scope->root))
        return false;
    Selectable* first = Selectable::Find(scope->first, scope->firstSerial);
    if (first == nullptr || !first->IsActiveAndEnabled() || !first->IsInteractable()) {
        CollectCandidates();
        first = m_Candidates.empty() ? nullptr : m_Candidates.front().selectable;
    }
    // With no reachable control this clears the outside selection, and the key is still used up,
    // so it cannot act behind the dialog.
    SetSelected(first);
    return true;
}

// The list holds raw pointers and is rebuilt before each use; do not keep entries from one key to
// the next.
void EventSystem::CollectCandidates() {
    m_Candidates.clear();
    const Scope* scope = CurrentScope();
    m_Walker.Walk(GetWorld(), [this, scope](const UiElement& element) {
        if (!element.interactable)
            return;
        if (scope != nullptr && !IsUnder(element.object->GetTransform(), *scope->root))
            return;
        for (const auto& component : element.object->Components()) {
            auto* selectable = dynamic_cast<Selectable*>(component.get());
            if (selectable == nullptr || selectable->IsDestroyed() || !selectable->Enabled() ||
                !selectable->interactable()) {
                // An unusable selectable does not rule out its object; a later one on it may still
                // qualify.
                continue;
            }
            m_Candidates.push_back({selectable, element.toScreen.Apply(element.rect.Center())});
            // One candidate per object, or Next would stop twice at the same place.
            break;
        }
    });
}

void EventSystem::Navigate(NavigationKey key) {
    // Submit is accepted here too, so a replacement handler can pass any navigation key straight
    // on.
    if (key == NavigationKey::Submit) {
        SubmitSelected();
        return;
    }
    Selectable* selected = currentSelected();
    if (selected == nullptr)
        return;
    CollectCandidates();
    const auto current =
        std::find_if(m_Candidates.begin(), m_Candidates.end(),
                     [selected](const Candidate& c) { return c.selectable == selected; });
    if (current == m_Candidates.end()) {
        // The selection cannot be reached (inactive, switched off): start from the first.
        if (!m_Candidates.empty())
            SetSelected(m_Candidates.front().selectable);
        return;
    }
    const auto index = static_cast<size_t>(current - m_Candidates.begin());
    const size_t count = m_Candidates.size();
    if (key == NavigationKey::Next) {
        // With three candidates, Next from index 2 gives 3 % 3 = 0, the first again.
        SetSelected(m_Candidates[(index + 1) % count].selectable);
        return;
    }
    if (key == NavigationKey::Previous) {
        // Adding count first keeps the unsigned index from going below zero: from index 0 of
        // three, (0 + 3 - 1) % 3 = 2.
        SetSelected(m_Candidates[(index + count - 1) % count].selectable);
        return;
    }
    // Screen pixels, y down.
    Vec2 direction{0.f, 0.f};
    switch (key) {
        case NavigationKey::Up:
            direction = {0.f, -1.f};
            break;
        case NavigationKey::Down:
            direction = {0.f, 1.f};
            break;
        case NavigationKey::Left:
            direction = {-1.f, 0.f};
            break;
        default:
            direction = {1.f, 0.f};
            break;
    }
    // The best candidate lies well in the direction and close: the score favours a small
    // distance over a straight line, so a near neighbour slightly off the axis beats a far one
    // straight ahead.
    Selectable* best = nullptr;
    float bestScore = 0.f;
    for (const Candidate& candidate : m_Candidates) {
        if (candidate.selectable == selected)
            continue;
        const Vec2 offset{candidate.centre.x - current->centre.x,
                          candidate.centre.y - current->centre.y};
        const float along = offset.x * direction.x + offset.y * direction.y;
        const float squared = offset.x * offset.x + offset.y * offset.y;
        // A candidate behind or exactly beside the current one has no positive share along the
        // direction and drops out. The second test guards the division below.
        if (along <= 0.f || squared <= 0.f)
            continue;
        // Straight ahead this is one over the distance. Going down, an offset of (30, 40) scores
        // 40 / 2500 = 0.016 and beats (0, 100) with 100 / 10000 = 0.01.
        const float score = along / squared;
        // Strictly greater, so on a tie the candidate earlier in draw order wins.
        if (score > bestScore) {
            bestScore = score;
            best = candidate.selectable;
        }
    }
    // With nothing in that direction the selection stays; arrows do not wrap as Next and Previous
    // do.
    if (best != nullptr)
        SetSelected(best);
}

void EventSystem::HandleTouch(const Touch& touch) {
    switch (touch.phase) {
        case TouchPhase::Began: {
            // The same finger id can begin again without its end having been seen; the old press
            // is let go without a click so that one finger never holds two slots.
            if (Press* stale = FindPress(touch.fingerId)) {
                if (stale->button != nullptr)
                    stale->button->Release(false);
                *stale = {};
            }
            Button* button = ButtonAt(touch.position);
            // No slot is taken on a miss, so a finger that lands elsewhere and slides onto a
            // button does not click it.
            if (button == nullptr)
                return;
            // When all slots are taken the touch is ignored.
            if (Press* free = FindPress(-1)) {
                *free = {touch.fingerId, button};
                button->Press();
            }
            return;
        }
        case TouchPhase::Ended:
        case TouchPhase::Canceled: {
            Press* press = FindPress(touch.fingerId);
            if (press == nullptr)
                return;
            // The button is copied out and the slot freed first; otherwise the search below for
            // other fingers would find this one and the button would never be released.
            Button* button = press->button;
            *press = {};
            // ButtonAt is asked again at the lift, so a button that was covered or made
            // non-interactable while held is released without a click.
            const bool click =
                touch.phase == TouchPhase::Ended && ButtonAt(touch.position) == button;
            // Another finger may hold the same button: it stays pressed for that one.
            bool heldElsewhere = false;
            for (const Press& other : m_Presses)
                heldElsewhere = heldElsewhere || other.button == button;
            // The click is raised directly here, because Release would end the press the other
            // finger still has.
            if (heldElsewhere) {
                if (click)
                    button->onClick().Invoke();
                return;
            }
            button->Release(click);
            return;
        }
        // Sliding changes nothing until the lift, so a finger may leave the button, come back and
        // still click.
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            return;
    }
}

}  // namespace Engine

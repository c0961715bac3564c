#pragma once
// A control that the keyboard and gamepad can select: the event system keeps at most one
// selected at a time, moves the selection between selectables with the arrows or the d-pad
// (to the nearest one on screen in that direction) and with Tab / Shift+Tab (in draw order),
// submits the selected one with Enter or the gamepad's A, and sends it the cancel action with
// the back key. A selected control's target graphic is tinted so the player sees where the
// selection is.
//
// A selectable that is destroyed drops out of the selection at once; references to one that
// may be destroyed are kept as SelectableRef, which reads null afterwards.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class Graphic;
struct UiEvent;

class Selectable : public Component {
public:
    static constexpr Color kSelectedTint{1.f, 0.94f, 0.78f, 1.f};
    static constexpr Color kPressedTint{0.78f, 0.78f, 0.78f, 1.f};

    Selectable();
    ~Selectable() override;

    // A selectable that is not interactable (or is under a non-interactable CanvasGroup) is
    // skipped by navigation and never pressed, clicked or submitted.
    bool interactable() const { return m_Interactable; }
    virtual void SetInteractable(bool interactable) { m_Interactable = interactable; }
    // Its own switch and every CanvasGroup above it let it react.
    bool IsInteractable() const;

    Graphic* targetGraphic() const;
    void SetTargetGraphic(Graphic* graphic) { m_TargetGraphic = graphic; }

    bool IsSelected() const { return m_Selected; }
    // Enter / A on the selected control. Buttons click.
    virtual void OnSubmit(const UiEvent& /*event*/) {}

    // Serial numbers tell a live selectable from one that was destroyed at the same address.
    uint64_t Serial() const { return m_Serial; }
    // The live selectable with this address and serial, or null.
    static Selectable* Find(const Selectable* selectable, uint64_t serial);

protected:
    // The tint for the current state: pressed, selected or none.
    virtual bool IsPressedForTint() const { return false; }
    void RefreshTint();
    void OnDestroy() override;

private:
    friend class EventSystem;
    void SetSelectedState(bool selected);

    Graphic* m_TargetGraphic = nullptr;
    uint64_t m_Serial;
    bool m_Interactable = true;
    bool m_Selected = false;
};

// A reference to a selectable that goes null when the selectable is destroyed.
class SelectableRef {
public:
    SelectableRef() = default;
    SelectableRef(Selectable* selectable)  // NOLINT: a plain pointer converts on purpose
        : m_Selectable(selectable), m_Serial(selectable != nullptr ? selectable->Serial() : 0) {}

    Selectable* Get() const { return Selectable::Find(m_Selectable, m_Serial); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const SelectableRef& other) const { return Get() == other.Get(); }
    void Reset() { *this = SelectableRef(); }

private:
    Selectable* m_Selectable = nullptr;
    uint64_t m_Serial = 0;
};

}  // namespace Engine

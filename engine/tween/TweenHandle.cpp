/*
 * Turns calls on a handle into changes to the manager's slot it names. Each method first resolves
 * index and generation; an empty or stale handle gets null back and changes nothing, though
 * setters still return the handle so that a chain goes on. Delay and loops are accepted only
 * before the first advance and before joining a sequence, a start value or relative end only until
 * the tween starts, and the other options at any time while it lives.
 */
#include "engine/tween/TweenHandle.h"

#include <cassert>

#include "engine/tween/TweenManager.h"

namespace Engine {

template <class Self>
bool TweenHandleBase<Self>::IsActive() const {
    return m_Manager && m_Manager->Resolve(m_Index, m_Generation) != nullptr;
}

template <class Self>
void TweenHandleBase<Self>::Kill(bool complete) const {
    if (m_Manager && m_Manager->Resolve(m_Index, m_Generation))
        m_Manager->KillSlot(m_Index, complete);
}

template <class Self>
Self TweenHandleBase<Self>::SetId(std::string_view id) const {
    // The characters are copied, so the view may point at a temporary string.
    if (auto* slot = m_Manager ? m_Manager->Resolve(m_Index, m_Generation) : nullptr)
        slot->id.assign(id.data(), id.size());
    return Me();
}

template <class Self>
Self TweenHandleBase<Self>::SetDelay(float seconds) const {
    if (auto* slot = m_Manager ? m_Manager->Resolve(m_Index, m_Generation) : nullptr) {
        assert(!slot->advanced && !slot->nested &&
               "SetDelay: set the delay when creating the tween, before it runs or joins a "
               "sequence");
        assert(seconds >= 0.f && "SetDelay: the delay must not be negative");
        // AddTween counts the delay into the item's length, so a change after joining would no
        // longer match the timeline.
        if (!slot->advanced && !slot->nested)
            slot->delay = seconds > 0.f ? seconds : 0.f;
    }
    return Me();
}

template <class Self>
Self TweenHandleBase<Self>::SetLoops(int loops, LoopType type) const {
    if (auto* slot = m_Manager ? m_Manager->Resolve(m_Index, m_Generation) : nullptr) {
        assert(!slot->advanced && !slot->nested &&
               "SetLoops: set the loops when creating the tween, before it runs or joins a "
               "sequence");
        assert(loops >= -1 && "SetLoops: use a positive count, or -1 to loop forever");
        if (!slot->advanced && !slot->nested) {
            // Any negative count becomes -1 and 0 becomes 1: -3 loops forever, 0 plays once, 4
            // plays four times.
            slot->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
            slot->loopType = type;
        }
    }
    return Me();
}

template <class Self>
Self TweenHandleBase<Self>::SetUnscaledTime(bool unscaled) const {
    if (auto* slot = m_Manager ? m_Manager->Resolve(m_Index, m_Generation) : nullptr)
        slot->unscaled = unscaled;
    return Me();
}

template <class Self>
Self TweenHandleBase<Self>::OnComplete(Callback callback) const {
    if (auto* slot = m_Manager ? m_Manager->Resolve(m_Index, m_Generation) : nullptr)
        slot->onComplete = std::move(callback);
    return Me();
}

template <class Self>
Self TweenHandleBase<Self>::OnUpdate(Callback callback) const {
    if (auto* slot = m_Manager ? m_Manager->Resolve(m_Index, m_Generation) : nullptr)
        slot->onUpdate = std::move(callback);
    return Me();
}

// The template bodies live in this .cpp, so other units link to the instantiations made here. A
// new handle type needs its own line.
template class TweenHandleBase<TweenHandle>;
template class TweenHandleBase<SequenceHandle>;

TweenHandle TweenHandle::SetEase(Ease ease) const {
    if (auto* slot = m_Manager ? m_Manager->Resolve(m_Index, m_Generation) : nullptr) {
        slot->ease = ease;
        // Drops a curve set earlier, so that the later call wins.
        slot->curve = nullptr;
    }
    return *this;
}

TweenHandle TweenHandle::SetEase(const AnimationCurve& curve) const {
    if (auto* slot = m_Manager ? m_Manager->Resolve(m_Index, m_Generation) : nullptr)
        slot->curve = &curve;
    return *this;
}

TweenHandle TweenHandle::FromPacked(const TweenValue& value, detail::ReadThunk type) const {
    if (auto* slot = m_Manager ? m_Manager->Resolve(m_Index, m_Generation) : nullptr) {
        // The address of ReadAs serves as a type tag: a float given to a Vec3 tween brings the
        // float reader, which differs from the slot's, and is refused.
        assert(slot->read == type && "From: the value's type must be the tween's value type");
        assert(!slot->started && "From: set the start value before the tween starts");
        if (slot->read == type && !slot->started) {
            slot->from = value;
            slot->hasFrom = true;
        }
    }
    return *this;
}

TweenHandle TweenHandle::SetRelative(bool relative) const {
    if (auto* slot = m_Manager ? m_Manager->Resolve(m_Index, m_Generation) : nullptr) {
        assert(!slot->started && "SetRelative: set it before the tween starts");
        if (!slot->started)
            slot->relative = relative;
    }
    return *this;
}

}  // namespace Engine

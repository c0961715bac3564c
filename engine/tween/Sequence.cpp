// Building sequences: placing tweens and callbacks on a timeline.

#include <algorithm>
#include <cassert>

#include "engine/tween/TweenManager.h"

namespace Engine {

// The building methods below pass this check before they change the timeline. It gives null for a
// stale handle and for a sequence that Update has advanced even once, be it only through its
// delay, so a late call changes nothing.
TweenManager::Slot* TweenManager::ResolveBuilding(const SequenceHandle& sequence) {
    Slot* slot = Resolve(sequence.m_Index, sequence.m_Generation);
    if (slot == nullptr)
        return nullptr;
    assert(slot->isSequence && "sequence handle names a tween");
    assert(!slot->advanced &&
           "a sequence cannot change once it plays: add every item in the frame you create it");
    return slot->advanced ? nullptr : slot;
}

void TweenManager::AddTween(uint32_t sequence, double atTime, const TweenHandle& tween) {
    Slot* child = Resolve(tween.m_Index, tween.m_Generation);
    if (child == nullptr)
        return;  // a stale tween adds nothing
    assert(!child->isSequence && "sequences cannot be nested; append its tweens instead");
    assert(!child->nested && "this tween is already in a sequence");
    assert(!child->advanced && "only a fresh tween, created this frame, can join a sequence");
    assert(child->Finite() && "a tween that loops forever cannot be part of a sequence");
    // The asserts vanish when NDEBUG is defined, so the same rules are tested again here. A
    // refused tween is left as it was.
    if (child->isSequence || child->nested || child->advanced || !child->Finite())
        return;
    // Update skips nested slots, so from here on only the sequence moves this tween.
    child->nested = true;
    const double start = std::max(0.0, atTime);
    const double length = child->Length();
    Slot& slot = At(sequence);
    detail::SequenceItem& item = slot.items.emplace_back();
    item.start = start;
    item.length = length;
    item.slot = tween.m_Index;
    item.generation = tween.m_Generation;
    // Join reads this. After appending A (0.5 s) and then B it is 0.5, so a joined C starts
    // together with B; callbacks and intervals leave it alone.
    slot.lastInsertTime = start;
    // With start 1.0 and length 1.2 the end is 2.2; a timeline already 3 s long stays at 3.
    slot.duration = std::max(slot.duration, start + length);
}

// A callback takes no time, so it lengthens the timeline only up to its own start: inserted at 2 s
// into a 1.5 s timeline, it makes that 2 s long, and a later Append starts there.
void TweenManager::AddCallback(uint32_t sequence, double atTime, Callback callback) {
    const double start = std::max(0.0, atTime);
    Slot& slot = At(sequence);
    detail::SequenceItem& item = slot.items.emplace_back();
    item.start = start;
    item.callback = std::move(callback);
    slot.duration = std::max(slot.duration, start);
}

SequenceHandle SequenceHandle::Append(const TweenHandle& tween) const {
    if (auto* slot = m_Manager ? m_Manager->ResolveBuilding(*this) : nullptr)
        m_Manager->AddTween(m_Index, slot->duration, tween);
    return *this;
}

SequenceHandle SequenceHandle::Insert(float atTime, const TweenHandle& tween) const {
    if (m_Manager && m_Manager->ResolveBuilding(*this))
        m_Manager->AddTween(m_Index, atTime, tween);
    return *this;
}

SequenceHandle SequenceHandle::Join(const TweenHandle& tween) const {
    if (auto* slot = m_Manager ? m_Manager->ResolveBuilding(*this) : nullptr)
        m_Manager->AddTween(m_Index, slot->lastInsertTime, tween);
    return *this;
}

SequenceHandle SequenceHandle::AppendInterval(float seconds) const {
    assert(seconds >= 0.f && "AppendInterval: the interval must not be negative");
    // No item is added. Only the end moves, so the next Append starts later.
    if (auto* slot = m_Manager ? m_Manager->ResolveBuilding(*this) : nullptr)
        slot->duration += std::max(0.f, seconds);
    return *this;
}

SequenceHandle SequenceHandle::AppendCallback(Callback callback) const {
    if (auto* slot = m_Manager ? m_Manager->ResolveBuilding(*this) : nullptr)
        m_Manager->AddCallback(m_Index, slot->duration, std::move(callback));
    return *this;
}

SequenceHandle SequenceHandle::InsertCallback(float atTime, Callback callback) const {
    if (m_Manager && m_Manager->ResolveBuilding(*this))
        m_Manager->AddCallback(m_Index, atTime, std::move(callback));
    return *this;
}

float SequenceHandle::Duration() const {
    // Plain Resolve is enough for reading, so this also works while the sequence plays.
    if (auto* slot = m_Manager ? m_Manager->Resolve(m_Index, m_Generation) : nullptr)
        return static_cast<float>(slot->duration);
    return 0.f;
}

}  // namespace Engine

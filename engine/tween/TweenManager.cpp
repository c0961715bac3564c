/*
 * Keeps tweens and sequences in pooled slots and advances the live ones each frame. A slot is
 * taken from the free list, filled by Create or CreateSequence and moved along by Update, then
 * dies in two steps: MarkDead makes its handles stale at once, and ReleasePending clears and frees
 * it later. m_DispatchDepth links the two: code that may run callbacks raises it, and nothing is
 * released until the outermost call brings it back to zero. Callbacks can therefore kill or create
 * tweens while a loop over m_Active is running.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cassert>

#include "engine/core/World.h"

namespace Engine {

TweenManager::TweenManager() {
    Reserve(TweenSettings{}.capacity);
}

TweenManager::~TweenManager() = default;

void TweenManager::Init(const TweenSettings& settings) {
    m_DefaultEase = settings.defaultEase;
    // Reserve only grows the pool, so a capacity below the present size changes nothing.
    Reserve(settings.capacity);
}

void TweenManager::AddPage() {
    const uint32_t first = static_cast<uint32_t>(m_SlotCount);
    m_Pages.push_back(std::make_unique<Slot[]>(kPageSize));
    m_PagePointers.push_back(m_Pages.back().get());
    // push_back may have moved the pointer array, so its address is taken again. The slots
    // themselves never move.
    m_PageTable = m_PagePointers.data();
    m_SlotCount += kPageSize;
    // Lowest indices on top of the free stack, so a warm pool reuses the same few slots.
    for (uint32_t i = kPageSize; i > 0; --i)
        m_Free.push_back(first + i - 1);
}

void TweenManager::Reserve(size_t slots) {
    // Growth is by whole pages of 256: asking for 300 slots makes 512.
    while (m_SlotCount < slots)
        AddPage();
    m_Free.reserve(m_SlotCount);
    m_Active.reserve(m_SlotCount);
    m_Pending.reserve(m_SlotCount);
}

uint32_t TweenManager::Acquire() {
    if (m_Free.empty())
        Reserve(m_SlotCount + kPageSize);
    const uint32_t index = m_Free.back();
    m_Free.pop_back();
    Slot& slot = At(index);
    slot.state = detail::SlotState::Alive;
    m_Active.push_back(index);
    return index;
}

TweenManager::Slot* TweenManager::Resolve(uint32_t index, uint32_t generation) {
    if (generation == 0 || index >= m_SlotCount)
        return nullptr;
    Slot& slot = At(index);
    // A dead slot keeps its generation until it is released, so the state must be tested as well.
    if (slot.generation != generation || slot.state != detail::SlotState::Alive)
        return nullptr;
    return &slot;
}

TweenHandle TweenManager::Create(const GameObject* owner, void* target, detail::AnyFunction get,
                                 detail::AnyFunction set, detail::ReadThunk read,
                                 detail::WriteThunk write, const TweenValue& end, float duration) {
    assert(target && get && set && "To: a tween needs a target, a getter and a setter");
    assert(duration >= 0.f && "To: the duration must not be negative");
    const uint32_t index = Acquire();
    Slot& slot = At(index);
    slot.owner = owner;
    slot.target = target;
    slot.get = get;
    slot.set = set;
    slot.read = read;
    slot.write = write;
    slot.endValue = end;
    slot.duration = std::max(0.f, duration);
    slot.ease = m_DefaultEase;
    return TweenHandle(this, index, slot.generation);
}

SequenceHandle TweenManager::CreateSequence(const GameObject* owner) {
    const uint32_t index = Acquire();
    Slot& slot = At(index);
    slot.isSequence = true;
    slot.owner = owner;
    return SequenceHandle(this, index, slot.generation);
}

void TweenManager::MarkDead(uint32_t index) {
    Slot& slot = At(index);
    // Killing a slot twice must not enter it in m_Pending twice, or it would be freed twice.
    if (slot.state != detail::SlotState::Alive)
        return;
    slot.state = detail::SlotState::Dead;
    m_Pending.push_back(index);
    // A sequence's tweens die with it.
    for (const detail::SequenceItem& item : slot.items) {
        // The item's tween may have died earlier and its slot gone to a newer tween; the
        // generation check spares that one.
        if (item.slot != detail::kNoSlot && At(item.slot).generation == item.generation)
            MarkDead(item.slot);
    }
}

void TweenManager::Finish(uint32_t index) {
    // Marked dead first, so inside onComplete the tween's own handle is already stale and a Kill
    // there cannot complete it again. Update holds the dispatch depth up, which keeps the slot
    // from being reset meanwhile.
    MarkDead(index);
    InvokeOnce(At(index).onComplete);
}

void TweenManager::KillSlot(uint32_t index, bool complete) {
    Slot& slot = At(index);
    if (slot.state != detail::SlotState::Alive)
        return;
    ++m_DispatchDepth;
    if (complete && !slot.nested) {
        JumpToEnd(index);
    } else {
        MarkDead(index);
    }
    --m_DispatchDepth;
    ReleasePending();
}

int TweenManager::Kill(std::string_view id, bool complete) {
    int killed = 0;
    ++m_DispatchDepth;
    // Completion callbacks may add tweens; those are not part of this kill.
    const size_t count = m_Active.size();
    // The loop goes by index because a callback may add to m_Active and move its storage.
    for (size_t i = 0; i < count; ++i) {
        const uint32_t index = m_Active[i];
        const Slot& slot = At(index);
        if (slot.state != detail::SlotState::Alive || slot.id != id)
            continue;
        KillSlot(index, complete);
        ++killed;
    }
    --m_DispatchDepth;
    ReleasePending();
    return killed;
}

void TweenManager::KillAllFor(const GameObject* owner) {
    // Tweens without an owner hold null here, so a null argument would match and stop them all.
    if (owner == nullptr)
        return;
    ++m_DispatchDepth;
    // MarkDead runs no callbacks, so m_Active cannot change under this range loop.
    for (const uint32_t index : m_Active) {
        if (At(index).owner == owner)
            MarkDead(index);
    }
    --m_DispatchDepth;
    ReleasePending();
}

void TweenManager::KillAll() {
    ++m_DispatchDepth;
    for (const uint32_t index : m_Active)
        MarkDead(index);
    --m_DispatchDepth;
    ReleasePending();
}

void TweenManager::Update(float deltaTime, float realDeltaTime) {
    ++m_DispatchDepth;
    // Tweens created by callbacks during the pass land beyond `count`: they start next frame.
    const size_t count = m_Active.size();
    for (size_t i = 0; i < count; ++i) {
        const uint32_t index = m_Active[i];
        Slot& slot = At(index);
        if (slot.state != detail::SlotState::Alive || slot.nested)
            continue;
        slot.advanced = true;
        // The sum includes the delay: with a 0.2 s delay, an elapsed time of 0.5 s is 0.3 s into
        // the play.
        slot.elapsed += slot.unscaled ? realDeltaTime : deltaTime;
        const bool ended = slot.isSequence ? RenderSequence(index, slot.elapsed)
                                           : RenderTween(index, slot.elapsed);
        // A callback run during the step may have killed it; then onComplete must not follow.
        if (ended && slot.state == detail::SlotState::Alive)
            Finish(index);
    }
    --m_DispatchDepth;
    ReleasePending();
}

size_t TweenManager::ActiveCount() const {
    return static_cast<size_t>(std::count_if(m_Active.begin(), m_Active.end(), [this](uint32_t i) {
        return At(i).state == detail::SlotState::Alive;
    }));
}

void TweenManager::ResetSlot(Slot& slot) {
    // Callbacks are destroyed last, once the slot is already free under a new generation: their
    // captures' destructors may call back into the manager and must see a stale slot.
    Callback onComplete = std::move(slot.onComplete);
    Callback onUpdate = std::move(slot.onUpdate);
    std::vector<detail::SequenceItem> items = std::move(slot.items);
    std::string id = std::move(slot.id);
    const uint32_t generation = slot.generation + 1;
    slot = Slot{};
    slot.generation = generation == 0 ? 1 : generation;  // 0 marks an empty handle
    // The string's and the vector's capacity stay with the slot for its next tween.
    id.clear();
    slot.id = std::move(id);
    items.clear();
    slot.items = std::move(items);
}

void TweenManager::ReleasePending() {
    if (m_DispatchDepth > 0 || m_Pending.empty())
        return;
    // Dropping a callback destroys its captures, which may kill more: walk by index.
    ++m_DispatchDepth;
    // The raised depth stops a nested call from entering this loop. Slots killed by such a call
    // are appended and still handled, because the size is read again on each turn.
    for (size_t i = 0; i < m_Pending.size(); ++i) {
        const uint32_t index = m_Pending[i];
        ResetSlot(At(index));
        m_Free.push_back(index);
    }
    m_Pending.clear();
    --m_DispatchDepth;
    std::erase_if(m_Active, [this](uint32_t i) { return At(i).state == detail::SlotState::Free; });
}

TweenManager& Tweens() {
    World* world = World::Current();
    // Call this only while a world exists: the assert may be compiled out, and the pointer is used
    // right after.
    assert(world && "Engine::Tweens(): no world exists; create the World first");
    return world->Tweens();
}

}  // namespace Engine

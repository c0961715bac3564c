#pragma once
// Runs every tween and sequence of one world. A tween animates one value of a target (a float,
// Vec2, Vec3 or Color) from its current value to an end value over a duration, through a plain
// getter/setter pair: nothing is allocated per frame, and slots are pooled, so after warm-up
// creating and finishing tweens allocates nothing beyond what a large callback capture needs.
//
// Timing: the world calls Update once per frame after the routine pass. A tween created during
// Update or in a routine advances in that same frame's pass, so at 60 fps a 0.5 s tween writes
// its end value and completes in the 30th pass counted from the frame that created it, and a
// 0.2 s delay adds 12 passes. Summed frame times are compared with a tolerance of
// kTimeTolerance, so rounding never costs an extra frame. A tween created during the pass (from a
// callback) or after it (LateUpdate) first advances in the next frame's pass.
//
// Ownership: every tween names an owner object. When the owner is destroyed (World::Destroy) or
// returned to its pool, KillAllFor stops its tweens at once: the target is not touched again and
// OnComplete is not called. The target must stay valid for as long as its owner lives.
//
// Re-entrancy: callbacks may create, kill and complete tweens freely; slots that die during a
// pass are reused only after the pass, so no handle is confused with a newer tween.
//
// Adding a tween for another module's property (the generic entry):
//
//   float GetAlpha(void* g) { return static_cast<UiGroup*>(g)->Alpha(); }
//   void SetAlpha(void* g, const float& a) { static_cast<UiGroup*>(g)->SetAlpha(a); }
//   TweenHandle TweenAlpha(UiGroup& group, float end, float duration) {
//       return group.GetWorld().Tweens().To<float>(&group.GetGameObject(), &group, &GetAlpha,
//                                                   &SetAlpha, end, duration);
//   }

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenSlot.h"

namespace Engine {

class GameObject;

struct TweenSettings {
    Ease defaultEase = kDefaultEase;
    size_t capacity = 256;  // slots made ahead of need
};

class TweenManager {
public:
    TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;
    ~TweenManager();

    // Applies the settings: the ease of tweens that name none, and the slots to make now.
    void Init(const TweenSettings& settings = {});
    Ease DefaultEase() const { return m_DefaultEase; }

    // Tweens `target`'s value from get(target) (read when the tween starts) to `end` over
    // `duration` seconds, writing it with set(target, value) each frame. `owner` may be null for
    // a target that no object owns; such a tween ends only by finishing or by Kill.
    template <class T>
    TweenHandle To(const GameObject* owner, void* target, T (*get)(void*),
                   void (*set)(void*, const T&), const T& end, float duration) {
        return Create(owner, target, reinterpret_cast<detail::AnyFunction>(get),
                      reinterpret_cast<detail::AnyFunction>(set), &detail::ReadAs<T>,
                      &detail::WriteAs<T>, TweenValueTraits<T>::Pack(end), duration);
    }

    // An empty timeline owned by `owner` (null: none). Killing the owner kills the sequence and
    // every tween in it; a tween in it whose own owner dies just drops out of the timeline.
    SequenceHandle CreateSequence(const GameObject* owner);

    // Stops every tween and sequence with this id (see TweenHandle::Kill for `complete`).
    // Returns how many were stopped.
    int Kill(std::string_view id, bool complete = false);
    // Stops every tween and sequence owned by `owner`, without touching targets or calling
    // OnComplete. Called by the world when an object is destroyed and by the pool on despawn.
    void KillAllFor(const GameObject* owner);
    // Stops everything, without completion.
    void KillAll();

    // The world's tween pass, once per frame after the routine pass: advances every tween that
    // existed when the pass began by the frame's scaled (or, if unscaled, real) time, writes its
    // values, and completes those that reached their end. See the file comment for frame counts.
    void Update(float deltaTime, float realDeltaTime);

    // Live tweens and sequences, those inside sequences included.
    size_t ActiveCount() const;
    // Slots made so far; stays flat once the pool has warmed up.
    size_t SlotCount() const { return m_SlotCount; }

    static constexpr double kTimeTolerance = 1e-4;

private:
    template <class Self>
    friend class TweenHandleBase;
    friend class TweenHandle;
    friend class SequenceHandle;
    using Slot = detail::TweenSlot;

    static constexpr uint32_t kPageBits = 8;
    static constexpr uint32_t kPageSize = 1u << kPageBits;

    Slot& At(uint32_t index) { return m_PageTable[index >> kPageBits][index & (kPageSize - 1)]; }
    const Slot& At(uint32_t index) const {
        return m_PageTable[index >> kPageBits][index & (kPageSize - 1)];
    }
    // The live slot a handle names, or null when the handle is stale or empty.
    Slot* Resolve(uint32_t index, uint32_t generation);

    TweenHandle Create(const GameObject* owner, void* target, detail::AnyFunction get,
                       detail::AnyFunction set, detail::ReadThunk read, detail::WriteThunk write,
                       const TweenValue& end, float duration);
    uint32_t Acquire();
    void Reserve(size_t slots);
    void AddPage();

    void KillSlot(uint32_t index, bool complete);
    void MarkDead(uint32_t index);
    void Finish(uint32_t index);
    void ReleasePending();
    void ResetSlot(Slot& slot);

    // Playback (TweenPlayback.cpp). `t` is time on the slot's own timeline, delay included.
    // Both return true when `t` reached the end of the last loop.
    bool RenderTween(uint32_t index, double t);
    bool RenderSequence(uint32_t index, double t);
    void RenderItems(uint32_t index, double position, bool forward);
    void RewindItems(uint32_t index);
    void ResetItemFlags(uint32_t index);
    void StartTween(Slot& slot);
    void WriteAt(Slot& slot, double progress);
    void JumpToEnd(uint32_t index);
    // Calls a callback kept in a slot; it stays in place for the next call unless the callback
    // replaced it or the slot was released meanwhile.
    void CallKept(uint32_t index, Callback Slot::*field);

    // Sequence building (Sequence.cpp).
    void AddTween(uint32_t sequence, double atTime, const TweenHandle& tween);
    void AddCallback(uint32_t sequence, double atTime, Callback callback);
    Slot* ResolveBuilding(const SequenceHandle& sequence);

    std::vector<std::unique_ptr<Slot[]>> m_Pages;  // stable addresses: callbacks may add slots
    std::vector<Slot*> m_PagePointers;
    Slot* const* m_PageTable = nullptr;  // m_PagePointers.data(): the per-slot lookup
    size_t m_SlotCount = 0;
    std::vector<uint32_t> m_Free;
    std::vector<uint32_t> m_Active;   // live or dying slots, in creation order
    std::vector<uint32_t> m_Pending;  // dead slots to release when the dispatch ends
    int m_DispatchDepth = 0;          // > 0 while user callbacks may run
    Ease m_DefaultEase = kDefaultEase;
};

// The manager of the world being stepped.
TweenManager& Tweens();

}  // namespace Engine

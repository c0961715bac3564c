#pragma once
// Temporary: stands in for the sound service until services/SoundManager.h lands, then every
// call here becomes SoundManager::Instance()->Play...() and this file goes away.

namespace Tessel::BoardSoundShim {

inline void PlaySpin() {}
inline void PlayParticleCollision() {}

}  // namespace Tessel::BoardSoundShim

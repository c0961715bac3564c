#pragma once
// A per-type counter: the first NextUID() of each T returns 1.

namespace Tessel {

template <class T>
class UniqueID {
public:
    static int NextUID() { return ++currentUID; }

private:
    static inline int currentUID = 0;
};

}  // namespace Tessel

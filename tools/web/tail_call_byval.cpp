// The smallest program that shows emscripten 3.1.6's miscompile with wasm tail calls on: a
// struct passed by value from a call in tail position reaches the callee through a pointer into
// the caller's frame, which the tail call has already popped, so the callee's own calls
// overwrite it. scripts/web builds this with the game's flags and refuses to go on if the last
// cell does not read back white.
#include <cstdio>

struct Colour {
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;
};

bool g_Intact = true;

__attribute__((noinline)) void Use(Colour c, int cell) {
    volatile float scratch[32];  // a frame of the callee's own, where the popped one was
    for (int k = 0; k < 32; ++k)
        scratch[k] = static_cast<float>(cell);
    std::printf("cell %d: %.1f %.1f %.1f %.1f\n", cell, c.r, c.g, c.b, c.a);
    g_Intact = g_Intact && c.r == 1.f && c.g == 1.f && c.b == 1.f && c.a == 1.f;
}

struct Piece {
    static constexpr Colour kActive{1.f, 1.f, 1.f, 1.f};
    __attribute__((noinline)) void Tint(Colour c) {
        for (int cell = 0; cell < 4; ++cell)
            Use(c, cell);
    }
    __attribute__((noinline)) void Active() { Tint(kActive); }  // the call in tail position
};

int main() {
    Piece piece;
    piece.Active();
    std::printf(g_Intact ? "by-value arguments intact\n" : "by-value arguments overwritten\n");
    return g_Intact ? 0 : 1;
}

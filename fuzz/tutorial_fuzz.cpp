// A tutorial file, checked against the shipped shape catalogue.

#include "board/BlockConfigures.h"
#include "fuzz/FuzzSupport.h"
#include "game/TutorialData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Tessel;
    Fuzz::Quiet();
    static const BlockConfigures* shapes = [] {
        auto* loaded = new BlockConfigures();  // for the process's life
        loaded->LoadFromResources();
        return loaded;
    }();
    (void)ParseTutorialFile(Fuzz::AsText(data, size), "fuzz", shapes);
    (void)ParseTutorialFile(Fuzz::AsText(data, size), "fuzz", nullptr);
    return 0;
}

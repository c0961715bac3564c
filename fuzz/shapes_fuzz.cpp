// The shape catalogue, as the game loads it and as the authoring tool derives it.

#include <string>

#include "board/BlockConfigures.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Tessel;
    Fuzz::Quiet();
    const std::string_view text = Fuzz::AsText(data, size);
    for (const bool authored : {true, false}) {
        BlockConfigures shapes;
        std::string error;
        if (shapes.LoadFromJson(text, &error, authored) && !authored)
            shapes.GenerateBlockDatas();
    }
    return 0;
}

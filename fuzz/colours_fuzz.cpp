// The colour catalogue of the cells.

#include <string>

#include "board/GridElementTypeConfigures.h"
#include "fuzz/FuzzSupport.h"

// Parses the input as a colour catalogue and, when it loads, looks up each type number from -1 to
// 6. The catalogue is built afresh per call, so no input's entries reach the next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Tessel;
    Fuzz::Quiet();
    GridElementTypeConfigures colours;
    std::string error;
    if (colours.LoadFromJson(Fuzz::AsText(data, size), &error)) {
        for (int type = -1; type <= 6; ++type)
            (void)colours.GetDataByType(static_cast<GridElementType>(type));
    }
    return 0;
}

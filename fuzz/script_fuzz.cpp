// An automation script.

#include <string>

#include "app/automation/Script.h"
#include "fuzz/FuzzSupport.h"

// Copies the input into a string and parses it as a script named "fuzz.txt", dropping the result.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Tessel;
    Fuzz::Quiet();
    (void)ParseScript(std::string(Fuzz::AsText(data, size)), "fuzz.txt");
    return 0;
}

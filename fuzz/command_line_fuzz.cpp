// The command line: the input is the arguments, one a line.

#include <algorithm>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "fuzz/FuzzSupport.h"

// Splits the input at newlines and hands the pieces to the argument parser, dropping its result.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Tessel;
    Fuzz::Quiet();
    const std::string_view text = Fuzz::AsText(data, size);
    std::vector<std::string> args;
    size_t start = 0;
    // `<=` keeps the piece after a final newline: "a\n" gives "a" and "", and an empty input gives
    // one empty argument.
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        args.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    (void)ParseCommandLine(args);
    return 0;
}

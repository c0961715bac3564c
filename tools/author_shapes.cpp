// Designer tool: authors the shape catalogue. Reads resources/data/shapes.json (or the file
// named on the command line), checks every template's cell layout, sets each entry's id from
// its template's name and regenerates childrenCoordinateByAngleList from the template cells at
// every available angle, then rewrites the file. The game only reads the stored result.
//
//   author_shapes [--check] [path]
//
// --check writes nothing and exits with 1 when the file is not up to date (for CI).

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "board/BlockConfigures.h"

namespace {

using Tessel::BlockConfigures;
using Tessel::BlockData;

bool IsHalfStep(float v) {
    const float doubled = v * 2.f;
    return std::fabs(doubled - std::round(doubled)) < 1e-4f;
}

// Cell centres on the half grid, no two alike, centred on the piece's origin.
bool CheckTemplate(const BlockData& data, std::string& problem) {
    const auto& cells = data.templateCells;
    if (!data.HasTemplate()) {
        return true;
    }
    if (cells.empty()) {
        problem = "template has no cells";
        return false;
    }
    float minX = cells[0].x, maxX = cells[0].x, minY = cells[0].y, maxY = cells[0].y;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (!IsHalfStep(cells[i].x) || !IsHalfStep(cells[i].y)) {
            problem = "cell " + std::to_string(i) + " is not on the half-unit grid";
            return false;
        }
        for (size_t j = 0; j < i; ++j) {
            if (cells[j] == cells[i]) {
                problem = "cells " + std::to_string(j) + " and " + std::to_string(i) + " overlap";
                return false;
            }
        }
        minX = std::min(minX, cells[i].x);
        maxX = std::max(maxX, cells[i].x);
        minY = std::min(minY, cells[i].y);
        maxY = std::max(maxY, cells[i].y);
    }
    if (std::fabs(minX + maxX) > 1e-4f || std::fabs(minY + maxY) > 1e-4f) {
        problem = "template is not centred (the middle of its cells must be (0, 0))";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    bool checkOnly = false;
    std::string path = std::string(TESSEL_RESOURCE_DIR) + "/" + BlockConfigures::RESOURCE_PATH;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--check") {
            checkOnly = true;
        } else if (arg == "--help" || arg == "-h") {
            std::cout << "usage: author_shapes [--check] [path to shapes.json]\n";
            return 0;
        } else {
            path = std::string(arg);
        }
    }

    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "author_shapes: cannot read " << path << "\n";
        return 2;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string original = buffer.str();

    BlockConfigures configures;
    std::string error;
    if (!configures.LoadFromJson(original, &error, /*requireAuthoredData=*/false)) {
        std::cerr << "author_shapes: " << path << ": " << error << "\n";
        return 2;
    }
    bool templatesOk = true;
    for (size_t i = 0; i < configures.blocks().size(); ++i) {
        std::string problem;
        if (!CheckTemplate(configures.blocks()[i], problem)) {
            std::cerr << "author_shapes: entry " << i << " (" << configures.blocks()[i].prefab.name
                      << "): " << problem << "\n";
            templatesOk = false;
        }
    }
    if (!templatesOk) {
        return 2;
    }

    configures.GenerateBlockDatas();
    const std::string authored = configures.ToJson(configures.notes());
    if (checkOnly) {
        if (authored != original) {
            std::cerr << "author_shapes: " << path << " is not up to date; run author_shapes\n";
            return 1;
        }
        std::cout << "author_shapes: " << path << " is up to date\n";
        return 0;
    }

    // Write beside the file and rename over it, so an interrupted run never leaves half a file.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << authored;
        if (!out.flush()) {
            std::cerr << "author_shapes: cannot write " << temporary << "\n";
            return 2;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::cerr << "author_shapes: cannot replace " << path << ": " << ec.message() << "\n";
        return 2;
    }
    std::cout << "author_shapes: authored " << configures.blocks().size() << " shapes in " << path
              << "\n";
    return 0;
}

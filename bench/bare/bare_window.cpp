// bare_window: the floor that bench/window measures the game against. A window and renderer made
// as the game makes them (same flags, same driver choice through SDL_RENDER_DRIVER), then, each
// frame, either a clear and a present, or a replay of a draw list the game wrote with
// --draw-list: the same textures (by size and opacity, filled with a pattern; opaque ones in the
// window's pixel format), the same
// triangles, each draw already merged, unblended where opaque and filtered as the game filters
// it, and cleared only where the game clears (an opaque draw over the whole frame hides the
// clear). Frames are paced to 60 per second as the game paces them, and timed the same way: the
// work up to the present call apart from the present call. Prints one `stats` line in the
// game's format.
//
//   bare_window --size WxH --frames N [--replay FILE]

#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/FrameStats.h"
#include "engine/app/ProcessStats.h"

namespace {

using Clock = std::chrono::steady_clock;
using Micro = std::chrono::duration<double, std::micro>;

struct TextureSpec {
    int width = 0;
    int height = 0;
    bool opaque = false;
};

struct Draw {
    unsigned texture = 0;
    bool blend = true;
    bool nearest = false;
    SDL_Rect clip{};
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

struct Picture {
    bool clears = true;  // false when an opaque draw over the whole frame hides the clear
    SDL_Color clear{0, 0, 0, 255};
    std::map<unsigned, TextureSpec> textures;
    std::vector<Draw> draws;
};

bool ReadPicture(const std::string& path, Picture& picture) {
    std::ifstream file(path);
    std::string line;
    if (!std::getline(file, line) || line != "tessel-draw-list 2")
        return false;
    picture.clears = false;  // unless the list has a clear line
    while (std::getline(file, line)) {
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        if (kind == "clear") {
            int r = 0, g = 0, b = 0;
            in >> r >> g >> b;
            picture.clear = {Uint8(r), Uint8(g), Uint8(b), 255};
            picture.clears = true;
        } else if (kind == "texture") {
            unsigned id = 0;
            TextureSpec spec;
            int opaque = 0;
            in >> id >> spec.width >> spec.height >> opaque;
            spec.opaque = opaque != 0;
            picture.textures[id] = spec;
        } else if (kind == "draw") {
            Draw draw;
            int blend = 1, nearest = 0, vertices = 0, indices = 0;
            in >> draw.texture >> blend >> nearest >> draw.clip.x >> draw.clip.y >> draw.clip.w >>
                draw.clip.h >> vertices >> indices;
            draw.blend = blend != 0;
            draw.nearest = nearest != 0;
            for (int i = 0; i < vertices && std::getline(file, line); ++i) {
                std::istringstream v(line);
                std::string tag;
                SDL_Vertex vertex{};
                int r = 0, g = 0, b = 0, a = 0;
                v >> tag >> vertex.position.x >> vertex.position.y >> r >> g >> b >> a >>
                    vertex.tex_coord.x >> vertex.tex_coord.y;
                vertex.color = {Uint8(r), Uint8(g), Uint8(b), Uint8(a)};
                draw.vertices.push_back(vertex);
            }
            if (!std::getline(file, line))
                return false;
            std::istringstream ids(line);
            std::string tag;
            ids >> tag;
            for (int i = 0, index = 0; i < indices && ids >> index; ++i)
                draw.indices.push_back(index);
            picture.draws.push_back(std::move(draw));
        }
    }
    return true;
}

// A texture of the given size whose pixels cost what the game's do: opaque, or with an alpha
// ramp where the game's has transparency. An opaque one is made in the window's own pixel
// format (`windowFormat`), the cheapest to copy there.
SDL_Texture* MakeTexture(SDL_Renderer* renderer, const TextureSpec& spec, Uint32 windowFormat) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, spec.width, spec.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr)
        return nullptr;
    for (int y = 0; y < spec.height; ++y) {
        auto* row =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < spec.width; ++x) {
            const Uint32 alpha =
                spec.opaque ? 255u : static_cast<Uint32>((x * 255) / std::max(1, spec.width - 1));
            row[x] = alpha << 24 | static_cast<Uint32>((x ^ y) & 0xFF) << 16 | 0x8040u;
        }
    }
    if (spec.opaque && windowFormat != SDL_PIXELFORMAT_UNKNOWN) {
        if (SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, windowFormat, 0)) {
            SDL_FreeSurface(surface);
            surface = converted;
        }
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    return texture;
}

}  // namespace

int main(int argc, char** argv) {
    int width = 720, height = 1280, frames = 300;
    std::string replay;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--size" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2)
                return 2;
        } else if (arg == "--frames" && i + 1 < argc) {
            frames = std::atoi(argv[++i]);
        } else if (arg == "--replay" && i + 1 < argc) {
            replay = argv[++i];
        } else {
            std::fprintf(stderr, "usage: bare_window --size WxH --frames N [--replay FILE]\n");
            return 2;
        }
    }
    Picture picture;
    if (!replay.empty() && !ReadPicture(replay, picture)) {
        std::fprintf(stderr, "bare_window: cannot read the draw list %s\n", replay.c_str());
        return 2;
    }

    // As the game: the same hints that touch drawing, the same window and renderer flags.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    if (const char* driver = SDL_GetCurrentVideoDriver();
        driver != nullptr && std::strcmp(driver, "x11") == 0) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION,
                    "0");  // as the game presents software frames
    }
    SDL_Window* window =
        SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = window == nullptr ? nullptr
                                               : SDL_CreateRenderer(window, -1,
                                                                    SDL_RENDERER_ACCELERATED |
                                                                        SDL_RENDERER_PRESENTVSYNC |
                                                                        SDL_RENDERER_TARGETTEXTURE);
    if (renderer == nullptr && window != nullptr)
        renderer =
            SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (renderer == nullptr) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);

    const Uint32 windowFormat = SDL_GetWindowPixelFormat(window);
    std::map<unsigned, SDL_Texture*> textures;
    for (const auto& [id, spec] : picture.textures)
        textures[id] = MakeTexture(renderer, spec, windowFormat);

    Engine::FrameStats stats;
    std::chrono::steady_clock::time_point firstPresent{};
    const double period = 1.0 / 60.0;
    auto deadline = Clock::now();
    for (int frame = 0; frame < frames; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
        }
        const auto started = Clock::now();
        SDL_RenderSetClipRect(renderer, nullptr);
        if (picture.clears) {
            SDL_SetRenderDrawColor(renderer, picture.clear.r, picture.clear.g, picture.clear.b,
                                   255);
            SDL_RenderClear(renderer);
        }
        for (const Draw& draw : picture.draws) {
            SDL_Texture* texture = nullptr;
            if (draw.texture != 0) {
                texture = textures[draw.texture];
                if (texture == nullptr)
                    continue;
                SDL_SetTextureBlendMode(texture,
                                        draw.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
                SDL_SetTextureScaleMode(texture,
                                        draw.nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
            } else {
                SDL_SetRenderDrawBlendMode(renderer,
                                           draw.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            }
            SDL_RenderSetClipRect(renderer, &draw.clip);
            SDL_RenderGeometry(renderer, texture, draw.vertices.data(),
                               static_cast<int>(draw.vertices.size()), draw.indices.data(),
                               static_cast<int>(draw.indices.size()));
        }
        SDL_RenderFlush(renderer);
        const auto presenting = Clock::now();
        SDL_RenderPresent(renderer);
        const auto presented = Clock::now();
        if (frame == 0)
            firstPresent = presented;
        stats.Record(Micro(presenting - started).count(), Micro(presented - presenting).count(),
                     true);
        // Paced as the game is without a waiting vsync.
        deadline +=
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
        const auto now = Clock::now();
        if (deadline > now)
            SDL_Delay(static_cast<Uint32>(
                std::chrono::duration<double, std::milli>(deadline - now).count()));
        else if (now - deadline > std::chrono::duration<double>(period))
            deadline = now;
    }

    const auto phase = [](const char* name, const Engine::DurationHistogram& histogram) {
        std::printf("%s_us_mean=%.2f %s_us_p50=%.2f %s_us_p99=%.2f %s_us_max=%.2f ", name,
                    histogram.MeanMicroseconds(), name, histogram.PercentileMicroseconds(0.5), name,
                    histogram.PercentileMicroseconds(0.99), name, histogram.MaxMicroseconds());
    };
    std::printf("stats renderer=%s frames=%llu skipped=0 ", info.name,
                static_cast<unsigned long long>(stats.Frames()));
    phase("work", stats.Work());
    phase("present", stats.Present());
    phase("frame", stats.Frame());
    phase("drawn", stats.Drawn());
    std::printf("first_present_ms=%.1f peak_rss_kb=%lld\n",
                Engine::MillisecondsSinceLaunch(firstPresent),
                static_cast<long long>(Engine::PeakRssKilobytes()));

    for (auto& [id, texture] : textures)
        if (texture != nullptr)
            SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

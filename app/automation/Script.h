#pragma once
// The automation script format: one command a line, '#' starts a comment.
//
//   wait SECONDS             let game time pass
//   wait ready               wait until the game takes a drag (start-up over, board settled)
//   drag SLOT COL ROW        drag the piece in tray slot SLOT (0..2) until its first cell is over
//                            board cell COL,ROW (0..7), then release
//   touch down|move|up X Y   a raw touch at screen pixels
//   press NAME               touch the centre of a named on-screen button
//   focus lost|gained        the app loses or regains focus
//   back                     press and release the back key
//   key NAME                 one navigation key, as a keyboard or gamepad sends it: up, down,
//                            left, right, tab, backtab (Shift+Tab), enter; escape is `back`
//   resize WxH [X,Y,W,H]     the screen takes W x H pixels, as a turned phone or a resized window
//                            does, with that safe area (pixels, from the top-left; none: the
//                            whole screen)
//   screenshot FILE          write a PNG of the frame
//   autoplay N               the bot makes N drops (fewer if the game is lost: it hands back
//                            when the end-of-game screens start)
//   stats reset              frame statistics (--stats) start again from this frame
//   quit                     end the run (as closing the window does)

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/input/Input.h"

namespace Tessel {

struct ScriptCommand {
    enum class Kind {
        Wait,
        WaitReady,
        Drag,
        TouchDown,
        TouchMove,
        TouchUp,
        Press,
        FocusLost,
        FocusGained,
        Back,
        Key,
        Resize,
        Screenshot,
        AutoPlay,
        StatsReset,
        Quit
    };
    Kind kind = Kind::Wait;
    float seconds = 0.f;                   // Wait
    int slot = 0, column = 0, row = 0;     // Drag
    float x = 0.f, y = 0.f;                // Touch*
    int count = 0;                         // AutoPlay
    float width = 0.f, height = 0.f;       // Resize
    std::optional<Engine::Rect> safeArea;  // Resize
    std::string text;                      // Press name, Screenshot file, Key name
    int line = 0;                          // for messages
};

struct ScriptError {
    std::string message;  // "FILE:LINE: what is wrong"
};

// The navigation key a `key` command names ("up", "tab", ...); none for "escape" (the back
// key) and for unknown names.
std::optional<Engine::NavigationKey> ScriptNavigationKey(std::string_view name);

// A script file is never larger than this, and none of its lines longer than kMaxScriptLineBytes
// (a line of the format is a few dozen bytes): a larger file or a longer line is refused as a
// whole, before anything of it is held or run.
inline constexpr size_t kMaxScriptBytes = 4 << 20;
inline constexpr size_t kMaxScriptLineBytes = 4096;

// Parses a whole script, line by line; the first bad line (or one longer than
// kMaxScriptLineBytes) makes it an error naming the file and line and quoting at most the start
// of what was there.
std::variant<std::vector<ScriptCommand>, ScriptError> ParseScript(const std::string& text,
                                                                  const std::string& fileName);

}  // namespace Tessel

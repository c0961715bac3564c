#pragma once
// The automation script format: one command a line, '#' starts a comment.
//
//   wait SECONDS             let game time pass
//   drag SLOT COL ROW        drag the piece in tray slot SLOT (0..2) until its first cell is over
//                            board cell COL,ROW (0..7), then release
//   touch down|move|up X Y   a raw touch at screen pixels
//   press NAME               touch the centre of a named on-screen button
//   focus lost|gained        the app loses or regains focus
//   back                     press and release the back key
//   screenshot FILE          write a PNG of the frame
//   autoplay N               the bot makes N drops (fewer if the game is lost: it hands back
//                            when the end-of-game screens start)
//   quit                     end the run (as closing the window does)

#include <string>
#include <variant>
#include <vector>

namespace Tessel {

struct ScriptCommand {
    enum class Kind {
        Wait,
        Drag,
        TouchDown,
        TouchMove,
        TouchUp,
        Press,
        FocusLost,
        FocusGained,
        Back,
        Screenshot,
        AutoPlay,
        Quit
    };
    Kind kind = Kind::Wait;
    float seconds = 0.f;                // Wait
    int slot = 0, column = 0, row = 0;  // Drag
    float x = 0.f, y = 0.f;             // Touch*
    int count = 0;                      // AutoPlay
    std::string text;                   // Press name, Screenshot file
    int line = 0;                       // for messages
};

struct ScriptError {
    std::string message;  // "FILE:LINE: what is wrong"
};

// Parses a whole script; the first bad line makes it an error naming the file and line.
std::variant<std::vector<ScriptCommand>, ScriptError> ParseScript(const std::string& text,
                                                                  const std::string& fileName);

}  // namespace Tessel

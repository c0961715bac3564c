/*
 * Builds an overlay panel with the top leaderboard rows and the player's own line, and reports
 * once how it went away. Build creates the objects and collects the labels in m_Lines, then
 * Populate fills them from the view, relying on the own line being last. The Close button and the
 * back key both lead to Close, which destroys the screen and answers true; a screen destroyed any
 * other way answers false from OnDestroy. Both take the callback out of m_OnClosed before calling
 * it, so it runs at most once.
 */
#include "sdk/playgames/LeaderboardScreen.h"

#include "engine/ui/SelectionHighlight.h"

#include "engine/ui/EventSystem.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "sdk/OverlayUi.h"

namespace Sdk {

namespace {

using Engine::Color;
using Engine::Vec2;
using Overlay::AddLabel;
using Overlay::AddRect;

// Laid out on a 720 x 1280 design that the scaler fits whole into any screen.
constexpr Vec2 kReference{720.f, 1280.f};
constexpr Vec2 kPanelSize{640.f, 960.f};
constexpr float kRowWidth = 600.f;
constexpr float kRowHeight = 64.f;
// Four units more than the row height, which is the gap between neighbouring rows.
constexpr float kRowStep = 68.f;
constexpr float kFirstRowTop = 150.f;     // below the panel's top edge
constexpr float kRowInset = 16.f;         // rank and score from the row's ends
constexpr Vec2 kCloseSize{160.f, 100.f};  // a finger's size (50 dp on a phone)
constexpr float kFontSize = 30.f;

constexpr Color kShade{0.f, 0.f, 0.f, 0.62f};
constexpr Color kPanel{0.125f, 0.133f, 0.161f, 1.f};
constexpr Color kLitRow{0.204f, 0.659f, 0.325f, 0.35f};
constexpr Color kRule{1.f, 1.f, 1.f, 0.18f};
constexpr Color kButton{0.102f, 0.451f, 0.910f, 1.f};
constexpr Color kMuted{0.741f, 0.757f, 0.776f, 1.f};
constexpr Color kSelectionFrame{1.f, 1.f, 1.f, 1.f};

// At most kMaxNameCharacters characters of a UTF-8 name, with an ellipsis when cut, so a long
// name stays inside its column (labels do not clip).
constexpr size_t kMaxNameCharacters = 16;
std::string ShortName(const std::string& name) {
    size_t characters = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so only the others are counted.
        // The cut falls where the 17th character starts, which keeps a multi-byte character whole;
        // a name of exactly 16 is returned unchanged.
        const bool startsCharacter = (static_cast<unsigned char>(name[i]) & 0xC0) != 0x80;
        if (startsCharacter && ++characters > kMaxNameCharacters)
            return name.substr(0, i) + "\xE2\x80\xA6";  // …
    }
    return name;
}

}  // namespace

LeaderboardScreen& LeaderboardScreen::Build(Engine::World& world, const LeaderboardView& view,
                                            ClosedCallback onClosed) {
    // Scaled so the whole panel always fits.
    Engine::GameObject& root =
        Overlay::AddScreenRoot(world, kObjectName, kSortingOrder, kReference);
    auto& screenComponent = root.AddComponent<LeaderboardScreen>();
    screenComponent.m_OnClosed = std::move(onClosed);
    Engine::Transform& top = root.GetTransform();

    Engine::RectTransform& shade = AddRect(world, "Shade", top, {0.f, 0.f}, {}, {});
    // Anchors at opposite corners stretch the shade with its parent, so it covers the screen also
    // where the design leaves a margin.
    shade.SetAnchors({0.f, 0.f}, {1.f, 1.f});
    shade.GetGameObject().AddComponent<Engine::Image>(nullptr, kShade);

    Engine::RectTransform& panel = AddRect(world, "Panel", top, {0.5f, 0.5f}, {}, kPanelSize);
    panel.GetGameObject().AddComponent<Engine::Image>(nullptr, kPanel);
    Engine::Transform& inside = panel.GetTransform();
    const Vec2 topEdge{0.5f, 1.f};

    // Centred 70 left of the middle and 400 wide, the title spans -270 to 130. The Close button
    // starts at 320 - 96 - 80 = 144, so the two do not overlap.
    AddLabel(world, "Title", inside, topEdge, {-70.f, -56.f}, {400.f, 60.f}, 44.f,
             Engine::TextAlignment::Left)
        .SetText(kTitle);
    const std::string players =
        view.playerCount == 1 ? "1 player" : std::to_string(view.playerCount) + " players";
    AddLabel(world, "Players", inside, topEdge, {-70.f, -104.f}, {400.f, 36.f}, 24.f,
             Engine::TextAlignment::Left, kMuted)
        .SetText(players);

    // The rows, then the player's own line under a rule.
    auto addLine = [&](const char* name, float topOffset) {
        // The offset is the row's top, and half the height is added to reach its centre: the first
        // row, at 150, is centred 182 below the panel's edge.
        Engine::RectTransform& row =
            AddRect(world, name, inside, topEdge, {0.f, -topOffset - kRowHeight * 0.5f},
                    {kRowWidth, kRowHeight});
        Engine::Transform& cells = row.GetTransform();
        // In a row 600 wide the rank takes 16 to 106, the player 135 to 425 and the score 444 to
        // 584, so widening one column means moving its neighbours.
        Line line;
        // Rank and score keep clear of the row's ends; a long name or score is drawn smaller.
        line.rank = &AddLabel(world, "Rank", cells, {0.f, 0.5f}, {kRowInset + 45.f, 0.f},
                              {90.f, kRowHeight}, kFontSize, Engine::TextAlignment::Left);
        line.player = &AddLabel(world, "Player", cells, {0.5f, 0.5f}, {-20.f, 0.f},
                                {290.f, kRowHeight}, kFontSize, Engine::TextAlignment::Left);
        line.player->SetShrinkToFit(true);
        line.score = &AddLabel(world, "Score", cells, {1.f, 0.5f}, {-kRowInset - 70.f, 0.f},
                               {140.f, kRowHeight}, kFontSize, Engine::TextAlignment::Right);
        line.score->SetShrinkToFit(true);
        screenComponent.m_Lines.push_back(line);
    };
    // There has to be a name for each of the kRows rows: with a larger kRows the missing entries
    // would be null pointers passed on as names.
    static constexpr const char* kRowNames[kRows] = {"Row 1", "Row 2", "Row 3", "Row 4", "Row 5",
                                                     "Row 6", "Row 7", "Row 8", "Row 9", "Row 10"};
    for (int i = 0; i < kRows; ++i)
        addLine(kRowNames[i], kFirstRowTop + kRowStep * static_cast<float>(i));
    // With ten rows the rule lies at 150 + 680 + 8 = 838 and the own line runs from 850 to 914,
    // inside the panel's 960. More rows or a larger step need a taller panel.
    const float ruleTop = kFirstRowTop + kRowStep * kRows + 8.f;
    AddRect(world, "Rule", inside, topEdge, {0.f, -ruleTop}, {kRowWidth, 2.f})
        .GetGameObject()
        .AddComponent<Engine::Image>(nullptr, kRule);
    addLine("Your Rank", ruleTop + 12.f);

    // At the top, like the service's own back control: the lower half of the screen is where
    // the game's tray takes touches.
    Engine::RectTransform& close =
        AddRect(world, kCloseButtonName, inside, {1.f, 1.f}, {-96.f, -64.f}, kCloseSize);
    close.GetGameObject().AddComponent<Engine::Image>(nullptr, kButton);
    auto& button = close.GetGameObject().AddComponent<Engine::Button>();
    // The captured reference holds as long as the button does, because the button sits below the
    // root object that carries the component.
    button.onClick().AddListener([&screenComponent] { screenComponent.Close(); });
    // Keys and the gamepad stay on its Close while it shows, framed.
    if (Engine::EventSystem* events = Engine::EventSystem::Current(world)) {
        // The event system is remembered so that OnDestroy can take back the scope pushed here;
        // without a current one there is no scope to undo.
        events->PushNavigationScope(top, &button);
        screenComponent.m_Events = events;
    }
    Engine::SelectionHighlight::Build(world, top, kSelectionFrame);
    AddLabel(world, "Label", close.GetTransform(), {0.5f, 0.5f}, {}, kCloseSize, 30.f,
             Engine::TextAlignment::Center)
        .SetText("Close");

    // Comes after all lines exist, since Populate indexes the first kRows of them and takes the
    // last as the player's own.
    screenComponent.Populate(view);
    return screenComponent;
}

void LeaderboardScreen::Populate(const LeaderboardView& view) {
    for (int i = 0; i < kRows; ++i) {
        const Line& line = m_Lines[static_cast<size_t>(i)];
        Engine::GameObject& row = line.rank->GetTransform().Parent()->GetGameObject();
        // With fewer entries than rows the rest are hidden, not left blank, and ShownLines then
        // skips them.
        if (static_cast<size_t>(i) >= view.top.size()) {
            row.SetActive(false);
            continue;
        }
        const LeaderboardEntry& entry = view.top[static_cast<size_t>(i)];
        line.rank->SetText(std::to_string(entry.rank));
        line.player->SetText(ShortName(entry.player));
        line.score->SetText(std::to_string(entry.score));
        // m_LitRow counts from 1, with 0 for none, so only the first entry with the player's name
        // is lit. The full names are compared, because two long names can look alike once
        // shortened.
        if (m_LitRow == 0 && entry.player == view.playerName) {
            m_LitRow = i + 1;
            row.AddComponent<Engine::Image>(nullptr, kLitRow);
        }
    }
    const Line& own = m_Lines.back();
    if (view.player) {
        own.rank->SetText(std::to_string(view.player->rank));
        own.player->SetText(ShortName(view.player->player));
        own.score->SetText(std::to_string(view.player->score));
    } else {
        own.player->SetText("No score yet");
        own.player->SetColor(kMuted);
    }
}

// Reads the labels rather than the view, so a long name appears here in its cut form. A line looks
// like "3|Ann|1200", and the player's own comes last.
std::vector<std::string> LeaderboardScreen::ShownLines() const {
    std::vector<std::string> lines;
    for (const Line& line : m_Lines) {
        if (!line.rank->GetGameObject().ActiveInHierarchy())
            continue;
        lines.push_back(line.rank->text() + "|" + line.player->text() + "|" + line.score->text());
    }
    return lines;
}

void LeaderboardScreen::Close() {
    if (m_Closed)
        return;
    m_Closed = true;
    // The callback is moved to a local before Destroy: OnDestroy then finds none and does not
    // answer false as well, and the call below needs nothing from the destroyed component.
    ClosedCallback onClosed = std::move(m_OnClosed);
    m_OnClosed = nullptr;
    GetWorld().Destroy(GetGameObject());
    if (onClosed)
        onClosed(true);
}

void LeaderboardScreen::Update() {
    if (GetWorld().GetInput().BackKeyUp())
        Close();
}

void LeaderboardScreen::OnDestroy() {
    // The scope is popped only if the remembered event system is still the current one; the
    // pointers are compared before m_Events is used, as that system may have gone before this
    // screen.
    if (m_Events != nullptr && Engine::EventSystem::Current(GetWorld()) == m_Events)
        m_Events->PopNavigationScope(GetGameObject().GetTransform());
    m_Events = nullptr;
    m_Closed = true;
    // Still set only when the screen goes without Close, for instance when something else destroys
    // its object; the owner then hears false instead of waiting for an answer.
    ClosedCallback onClosed = std::move(m_OnClosed);
    m_OnClosed = nullptr;
    if (onClosed)
        onClosed(false);
}

}  // namespace Sdk

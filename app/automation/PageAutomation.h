#pragma once
// The browser build's view of the game for its end-to-end test: the page calls
// Module.ccall('tessel_automation', 'string') and gets, as JSON, whether the game takes a drag,
// the bot's next drop as screen pixels to press and release at, the named buttons showing, and
// the score and filled cells, and the size of the game's screen those points are in. The test then
// acts with real touch events, as a finger would. Outside a browser nothing asks.

namespace Tessel {

class AutomationTargets;

// `targets` must outlive the page's use of it (the app's whole run); null withdraws it.
void ExposeAutomationToPage(const AutomationTargets* targets);

}  // namespace Tessel

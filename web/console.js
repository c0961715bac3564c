'use strict';
// The game's log lines reach the page's console at their own level: the game writes each line as
// its level's letter ("d", "w" or "e"), a space and the text. Anything else on the game's error
// output (the runtime's own messages) is a warning.
function tesselConsoleLine(text) {
  const level = /^([dwe]) /.exec(text);
  if (!level) console.warn(text);
  else if (level[1] === 'd') console.debug(text);
  else if (level[1] === 'w') console.warn(text);
  else console.error(text);
}

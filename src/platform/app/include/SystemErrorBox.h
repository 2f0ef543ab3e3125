// The system's own error box, for what the program must say where it has no window of its own to
// say it in: it could not start, or its own error box cannot be made. The message has gone to
// standard error already. Where standard error reaches the player (a terminal, the session's log
// on Linux), nothing more is shown; a windowed program's standard error on Windows is seen by no
// one, so there the system shows the message in a box and returns when it is closed.
#pragma once

#include <string>

void ShowSystemErrorBox(const std::string& Caption, const std::string& Message);

// The program's own dialogs: the modal text prompt and the error box.
#pragma once

#include <functional>
#include <optional>
#include <string>

// Shows a modal window centred on the screen with a caption, a prompt, a one-line
// edit field (at most 255 characters) holding Default, "OK" (default button, Enter)
// and "Cancel" (Esc, close box). Returns the text typed on OK, Default otherwise.
// Runs a nested message loop: other windows keep their timers and idle drawing but
// take no keys or clicks, and action shortcuts do nothing until the prompt closes.
std::string InputBox(const std::string& ACaption, const std::string& APrompt, const std::string& ADefault);

// For tests of the game's windows: when set, InputBox opens no window and asks this
// instead: a text is returned as it is, as if typed and confirmed with OK; nothing is
// Cancel (InputBox returns the default).
using TInputBoxHook = std::function<std::optional<std::string>(const std::string& ACaption, const std::string& APrompt,
                                                               const std::string& ADefault)>;
extern TInputBoxHook InputBoxHook;

// Shows the message in the program's error box (caption, message, "OK"; Enter and Esc close it
// too) and returns when it is closed, running the same nested loop as the prompt. Raises
// Exception when no window can be made.
void ShowErrorBox(const std::string& Caption, const std::string& Message);

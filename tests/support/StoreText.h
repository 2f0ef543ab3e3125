// The game's settings key, and the lines of its settings file that the store tests write and
// expect, with LF line ends (the Linux and null stores' file; a Windows export has CRLF).
#pragma once

#include <string>

namespace StoreText {

inline const std::string GameKey = "Software\\Velmoc\\Brikkon";
inline const std::string FileHeader = "Windows Registry Editor Version 5.00\n\n";
inline const std::string HighScoreSection = "[HKEY_CURRENT_USER\\Software\\Velmoc\\Brikkon\\HighScore]\n";

}  // namespace StoreText

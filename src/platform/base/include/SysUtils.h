// The plain exception class of the game and its platform layer, and the few
// string helpers the game uses (formatting with a printf pattern, integer text).
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>

// Every failure the game raises or reports; its message is what the error box shows.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// printf-style formatting into a std::string ("%d: %s", "Name%d", ...).
template <typename... Args>
std::string Format(const char* Pattern, Args... Values) {
  const int Length = std::snprintf(nullptr, 0, Pattern, Values...);
  if (Length <= 0) return {};
  std::string Text(static_cast<std::size_t>(Length) + 1, '\0');
  std::snprintf(Text.data(), Text.size(), Pattern, Values...);
  Text.resize(static_cast<std::size_t>(Length));
  return Text;
}

inline std::string IntToStr(long long Value) { return std::to_string(Value); }

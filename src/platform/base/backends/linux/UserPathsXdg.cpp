/*
 * Takes the first absolute path among the environment and the password database, and neither
 * creates the folder nor checks that it exists.
 */
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "SysUtils.h"
#include "UserPaths.h"

std::string UserConfigFolder() {
  std::string Base;
  const char* ConfigHome = std::getenv("XDG_CONFIG_HOME");
  if (ConfigHome != nullptr && ConfigHome[0] == '/') {
    Base = ConfigHome;
  } else {
    const char* Home = std::getenv("HOME");
    if (Home != nullptr && Home[0] == '/') {
      Base = Home;
    } else {
      // The entry's strings live in this buffer, so the home is copied to Base before it goes.
      std::vector<char> Buffer(16384);
      passwd Entry{};
      passwd* Found = nullptr;
      if (::getpwuid_r(::getuid(), &Entry, Buffer.data(), Buffer.size(), &Found) == 0 && Found != nullptr &&
          Found->pw_dir != nullptr && Found->pw_dir[0] == '/')
        Base = Found->pw_dir;
    }
    // Tested before the slashes are stripped: a home of "/" is valid and ends as "/.config".
    if (Base.empty()) throw Exception("Cannot find the home directory for the settings file");
    while (!Base.empty() && Base.back() == '/') Base.pop_back();
    Base += "/.config";
  }
  while (!Base.empty() && Base.back() == '/') Base.pop_back();  // "/" becomes "", the root
  return Base;
}

// Loading a text library by its soname and binding its functions by their own names.
#pragma once

#include <dlfcn.h>

#include <cstdio>

namespace detail {

// The library, or nullptr (said on stderr: text is then left out).
inline void* OpenTextLibrary(const char* Soname) {
  void* Library = dlopen(Soname, RTLD_NOW | RTLD_LOCAL);
  if (Library == nullptr) {
    const char* Why = dlerror();
    std::fprintf(stderr, "Brikkon: cannot load %s (%s); text is left out\n", Soname, Why != nullptr ? Why : "?");
  }
  return Library;
}

template <typename TFunction>
bool BindFunction(void* Library, const char* Name, TFunction& Slot) {
  void* Symbol = dlsym(Library, Name);
  if (Symbol == nullptr) return false;
  Slot = reinterpret_cast<TFunction>(Symbol);
  return true;
}

}  // namespace detail

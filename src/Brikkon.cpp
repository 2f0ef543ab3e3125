// The program: the application object joined to the rest of the platform, the game window, the
// message loop.
#include <cstdio>
#include <exception>
#include <memory>

#include "BrikkonFrm.h"
#include "Forms.h"
#include "PlatformStartup.h"

int main() {
  std::unique_ptr<TApplication> App;
  try {
    App = StartApplication();
  } catch (const std::exception& E) {
    std::fprintf(stderr, "brikkon: %s\n", E.what());
    return 1;
  }

  TBrikkonForm* Form = nullptr;
  try {
    Form = App->CreateForm<TBrikkonForm>();
  } catch (const std::exception& E) {
    // The window could not be built: report why, and end.
    App->ShowException(E);
    return 1;
  }

  App->Run();
  delete Form;
  return App->ExitCode;
}

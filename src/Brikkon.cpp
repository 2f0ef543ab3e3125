// The program: the application object joined to the rest of the platform, the game window, the
// message loop.
#include <cstdio>
#include <exception>
#include <memory>

#include "BrikkonFrm.h"
#include "Forms.h"
#include "PlatformStartup.h"
#include "RunningMark.h"
#include "SystemErrorBox.h"

int main() {
  // For as long as the program runs, its installer knows not to replace or remove it.
  const TRunningMark Running;
  std::unique_ptr<TApplication> App;
  try {
    App = StartApplication();
  } catch (const std::exception& E) {
    // No window yet to say it in: standard error, and on systems where that reaches no one, the
    // system's own box.
    std::fprintf(stderr, "brikkon: %s\n", E.what());
    ShowSystemErrorBox("Brikkon", E.what());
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

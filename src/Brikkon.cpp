// The program: the application object, the game window, the message loop.
#include <cstdio>
#include <exception>
#include <memory>

#include "BrikkonFrm.h"
#include "Forms.h"

int main() {
  std::unique_ptr<TApplication> App;
  try {
    App = std::make_unique<TApplication>();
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

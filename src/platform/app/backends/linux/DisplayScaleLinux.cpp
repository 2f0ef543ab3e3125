// X11 and Wayland desktops scale a program's windows themselves (or leave them alone): a window
// asks for the sizes it was designed at.
#include "detail/DisplayScale.h"

namespace detail {

double NewWindowScale(bool /*Centred*/, int /*X*/, int /*Y*/) { return 1.0; }

}  // namespace detail

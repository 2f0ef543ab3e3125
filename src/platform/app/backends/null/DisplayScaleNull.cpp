// No monitor density is known: a window opens at the size it was designed at.
#include "detail/DisplayScale.h"

namespace detail {

double NewWindowScale(bool /*Centred*/, int /*X*/, int /*Y*/) { return 1.0; }

}  // namespace detail

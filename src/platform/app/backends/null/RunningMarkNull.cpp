// No system of its own: no installer to tell.
#include "RunningMark.h"

TRunningMark::TRunningMark() = default;

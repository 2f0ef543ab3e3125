// The package manager replaces a running program's files safely (a new file under the old name,
// the running copy keeps the old one): no mark to show.
#include "RunningMark.h"

TRunningMark::TRunningMark() = default;

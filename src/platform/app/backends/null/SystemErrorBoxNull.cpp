// No system box: standard error is all there is.
#include "SystemErrorBox.h"

#include <string>

void ShowSystemErrorBox(const std::string& /*Caption*/, const std::string& /*Message*/) {}

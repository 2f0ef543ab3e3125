// The program's standard error reaches a terminal or the session's log: the message is there.
#include "SystemErrorBox.h"

#include <string>

void ShowSystemErrorBox(const std::string& /*Caption*/, const std::string& /*Message*/) {}

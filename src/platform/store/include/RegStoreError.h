// The failure of a file operation of the settings store: the path concerned and the system's
// reason, so that callers can tell one failure from another without parsing the message.
#pragma once

#include <string>
#include <utility>

#include "SysUtils.h"

class EStoreError : public Exception {
 public:
  EStoreError(const std::string& Message, std::string APath, int AErrno)
      : Exception(Message), Path(std::move(APath)), Errno(AErrno) {}
  std::string Path;
  int Errno = 0;
};

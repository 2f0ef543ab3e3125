// The modal text prompt.
#include "Dialogs.h"

TInputBoxHook InputBoxHook;

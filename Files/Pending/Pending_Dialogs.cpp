#include "Files/Pending/Pending_Dialogs.h"

void InitDialogFunctions() {}

/*
 * Gives the dialog entry points empty bodies that ignore whatever answer arrives.
 */
#include "Files/Pending/Pending_Dialogs.h"

void InitDialogFunctions() {}

void InputQuery_Complete(int, int, const char*) {}
void InputQuery_AnswerString(const char*) {}
void InputQuery_AnswerQuestion(int) {}

#pragma once
// Placeholder for the dialog built-ins (messages, questions, strings, logins, file dialogs, high scores) until they
// are built: none is registered.

// Registers the dialog built-ins, from show_message to get_directory_alt, at their place in the interaction family.
void InitDialogFunctions();

// Completion of the pending asynchronous dialog until the dialogs exist: there is never a dialog to complete.
void InputQuery_Complete(int id, int status, const char* text);
void InputQuery_AnswerString(const char* text);
void InputQuery_AnswerQuestion(int answer);

#pragma once
// Placeholder for the dialog built-ins (messages, questions, strings, logins, file dialogs, high scores) until they
// are built: none is registered.

// Registers the dialog built-ins, from show_message to get_directory_alt, at their place in the interaction family.
void InitDialogFunctions();

// The dialog built-ins of the interaction family: modal and asynchronous messages and questions, text, number and
// login requests, the file dialogs, the high-score table and the in-game message window's settings.
#pragma once

// Registers them at their place in the interaction family.
void InitDialogFunctions();

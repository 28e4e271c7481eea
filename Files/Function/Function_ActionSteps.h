// The drag-and-drop actions on the game's road that ride on the game-control back ends: the relative flag, the
// linear and potential steps and the instance count test. They join the rest of the action family when it is built.
#pragma once

void Action_RegisterStepActions();

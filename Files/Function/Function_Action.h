// The drag-and-drop action built-ins: one per action block of the visual programming, most of them a built-in of
// another family with the relative rule added. InitActionFunctions registers the whole family in its fixed order and
// empties the action particle system's slots.
#pragma once

void InitActionFunctions();

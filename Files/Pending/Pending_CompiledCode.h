#pragma once

// Stand-in for the code-linking work until it records the compiled code's instance-variable count.
int Code_GetInstanceVariableCount();

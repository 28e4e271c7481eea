/*
 * Returns one shared static matrix, valid for the whole run.
 */
#include "Files/Pending/Pending_GUI.h"

const float* GUI_InverseMatrix()
{
    static const float s_zero[16] = {};
    return s_zero;
}

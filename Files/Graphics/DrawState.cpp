/*
 * Resets text, colour and matrices through their own modules; freeing releases the text resources
 * before that same reset.
 */
#include "Files/Graphics/DrawState.h"

#include "Files/Font/Text.h"
#include "Files/Function/Function_3D.h"
#include "Files/Graphics/DrawColour.h"

void Draw_ResetState()
{
    GR_Text_Reset();
    GR_Draw_SetAlpha(1.0);
    GR_Draw_SetColour(0);
    Matrix_ResetForRestart();
}

void Draw_FreeState()
{
    GR_Text_Free();
    Draw_ResetState();
}

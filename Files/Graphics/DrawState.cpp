#include "Files/Graphics/DrawState.h"

#include "Files/Font/Text.h"
#include "Files/Graphics/DrawColour.h"

void Draw_ResetState()
{
    GR_Text_Reset();
    GR_Draw_SetAlpha(1.0);
    GR_Draw_SetColour(0);
}

void Draw_FreeState()
{
    GR_Text_Free();
    Draw_ResetState();
}

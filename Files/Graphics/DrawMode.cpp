/*
 * Holds the 3D mode and no-cull switches, and passes the effects of 3D mode on to the GPU state
 * and drawing depth.
 */
#include "Files/Graphics/DrawMode.h"

#include "Files/Graphics/DrawColour.h"
#include "Files/Graphics/GPUState.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/Runner/HeaderChunk.h"

#include <algorithm>

namespace
{
bool s_3DMode = false;
bool s_NoCull = false;
} // namespace

bool GR_D3D_Set3DMode(bool on)
{
    if (on == s_3DMode) return true;
    // Vertices already queued belong to the old mode, so they must be drawn before perspective and
    // depth testing change.
    GR_Batch_Flush();
    s_3DMode = on;
    GR_D3D_SetPerspective(on);
    GR_D3D_SetHidden(on);
    return true;
}

bool GR_D3D_Get3DMode()
{
    return s_3DMode;
}

void GR_D3D_SetDepth(float z)
{
    GR_Draw_SetDepth((s_3DMode || g_bNewFormatData) ? std::clamp(z, -16000.0f, 16000.0f) : 0.0f);
}

void GR_D3D_SetNoCull(bool noCull)
{
    s_NoCull = noCull;
}

bool GR_D3D_GetNoCull()
{
    return s_NoCull;
}

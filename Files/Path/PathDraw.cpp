// Drawing a path as a line strip of untextured vertices sampled along its length.
#include "Files/Graphics/DrawColour.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/Path/Path.h"

#include <cmath>

void CPath::Draw(bool absolute, float x, float y) const
{
    float dx = x, dy = y;
    if (!absolute)
    {
        float startX = 0.0f, startY = 0.0f;
        GetPosition(0.0f, &startX, &startY, nullptr);
        dx = x - startX;
        dy = y - startY;
    }
    // One vertex per 4 pixels, rounded to nearest with ties to even.
    const float steps = std::nearbyint(m_length * 0.25f);
    if (!(steps >= 1.0f)) return;
    if (steps > static_cast<float>(BATCH_MAX_VERTS)) return; // more than the batch can ever hold
    const int count = static_cast<int>(steps) + (m_closed ? 1 : 0);
    auto* v = static_cast<SVertexPC*>(GR_Batch_AllocVerts(PR_LINESTRIP, GR_D3D_GetWhiteTexture(), 16, count));
    if (v == nullptr) return;
    const float depth = GR_Draw_GetDepth();
    const uint32_t colour = GR_Draw_GetColour();
    for (int k = 0; k < count; ++k)
    {
        float px = 0.0f, py = 0.0f;
        GetPosition(static_cast<float>(k) / static_cast<float>(count), &px, &py, nullptr);
        v[k] = {px + dx, py + dy, depth, colour};
    }
}

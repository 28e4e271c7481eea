// Drawing a posed skeleton into the vertex batch: region attachments as two triangles, meshes by their triangle
// indices, each slot tinted by the skeleton, slot and draw colours; and the bounding polygons as lines.
#include "Files/Animation/SkeletonAnimation_Class.h"

#include "Files/Graphics/DrawColour.h"
#include "Files/Graphics/Primitives.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Kits/Skeleton/SkAtlas.h"

#include <algorithm>
#include <vector>

namespace
{
// Multiplies skeleton, draw and slot colours per channel, with red in the low byte and alpha in
// the high one. A channel of 200 with slot factor 0.5 and skeleton factor 1 gives 100. The factors
// are expected within 0 to 1: the masks wrap a larger product instead of limiting it.
uint32_t SlotColour(const SkSkeleton& skeleton, const SkSlot& slot, uint32_t colour, float alpha)
{
    const uint32_t r = static_cast<uint32_t>(skeleton.r * (colour & 255) * slot.r) & 255;
    const uint32_t g = static_cast<uint32_t>(skeleton.g * ((colour >> 8) & 255) * slot.g) & 255;
    const uint32_t b = static_cast<uint32_t>(skeleton.b * ((colour >> 16) & 255) * slot.b) & 255;
    const uint32_t a = static_cast<uint32_t>(skeleton.a * alpha * 255 * slot.a);
    return r | g << 8 | b << 16 | a << 24;
}

// Null when the attachment has no region or page, or the page has no texture index; DrawSkeleton
// then skips the slot.
SGLTexture* PageTexture(const SkAttachment* attachment)
{
    if (attachment->region == nullptr || attachment->region->page == nullptr) return nullptr;
    const int index = attachment->region->page->rendererObject;
    return index >= 0 ? GR_Texture_GetGLTexture(index) : nullptr;
}

void PutVertex(SVertexPCT& v, float x, float y, float z, uint32_t colour, float u, float tv)
{
    v = {x, y, z, colour, u, tv};
}
} // namespace

void CSkeletonInstance::DrawSkeleton(uint32_t colour, float alpha) const
{
    if (m_pSkeleton == nullptr) return;
    // All slots share one depth, so what covers what rests on the order of drawOrder.
    const float z = GR_Draw_GetDepth();
    std::vector<float> world;
    for (const SkSlot* slot : m_pSkeleton->drawOrder)
    {
        const SkAttachment* a = slot->attachment;
        // Other attachment types, such as bounding boxes, are not drawn here.
        if (a == nullptr || (a->type != SK_ATTACHMENT_REGION && a->type != SK_ATTACHMENT_MESH)) continue;
        SGLTexture* texture = PageTexture(a);
        if (texture == nullptr) continue;
        const uint32_t c = SlotColour(*m_pSkeleton, *slot, colour, alpha);
        if (a->type == SK_ATTACHMENT_REGION)
        {
            float corners[8];
            SkRegionAttachment_ComputeWorldVertices(a, slot->bone, corners);
            auto* v = static_cast<SVertexPCT*>(GR_Batch_AllocQuads(texture, sizeof(SVertexPCT), 1, QUAD_ROUND));
            // No room in the batch costs only this slot; the later ones are still tried.
            if (v == nullptr) continue;
            // Corners 1, 2, 3, 0 round the quad: the triangles (1, 2, 3) and (3, 0, 1).
            static const int order[4] = {1, 2, 3, 0};
            for (int k = 0; k < 4; ++k)
            {
                const int i = order[k];
                PutVertex(v[k], corners[2 * i], corners[2 * i + 1], z, c, a->uvs[2 * i], a->uvs[2 * i + 1]);
            }
            continue;
        }
        // One buffer serves all meshes and is resized for each before its world vertices are
        // written.
        world.assign(a->vertices.size(), 0.0f);
        SkVertexAttachment_ComputeWorldVertices(a, slot->bone, world.data());
        // Whole triangles in the largest chunks the batch takes.
        const size_t count = a->triangles.size() - a->triangles.size() % 3;
        // Rounded down to a multiple of 3 so that no triangle is split between two allocations: a
        // limit of 1000 gives chunks of 999. A limit below 3 gives 0, which the loop condition
        // catches, as first would otherwise never advance.
        const size_t chunk = static_cast<size_t>(GR_Batch_MaxVerts() / 3 * 3);
        for (size_t first = 0; first < count && chunk > 0; first += chunk)
        {
            // The last chunk is whatever remains; count and chunk are both multiples of 3, so n is
            // too.
            const int n = static_cast<int>(std::min(chunk, count - first));
            auto* v = static_cast<SVertexPCT*>(GR_Batch_AllocVerts(PR_TRIANGLELIST, texture, sizeof(SVertexPCT), n));
            // Gives up the rest of this mesh and goes on with the next slot.
            if (v == nullptr) break;
            for (int k = 0; k < n; ++k)
            {
                // The vertices are written out per index, so a point shared by two triangles is
                // emitted twice.
                const size_t i = a->triangles[first + k];
                PutVertex(v[k], world[2 * i], world[2 * i + 1], z, c, a->meshUVs[2 * i], a->meshUVs[2 * i + 1]);
            }
        }
    }
}

// Draws the bounds as they were last updated, without refreshing them: the four sides of the
// enclosing box first, then each polygon's outline.
void CSkeletonInstance::DrawBounds() const
{
    if (m_pBounds == nullptr) return;
    const SkBounds& b = *m_pBounds;
    GR_Draw_Line(b.minX, b.minY, b.minX, b.maxY);
    GR_Draw_Line(b.minX, b.maxY, b.maxX, b.maxY);
    GR_Draw_Line(b.maxX, b.maxY, b.maxX, b.minY);
    GR_Draw_Line(b.maxX, b.minY, b.minX, b.minY);
    for (const SkPolygon& polygon : b.polygons)
    {
        const std::vector<float>& v = polygon.vertices;
        const size_t n = v.size() / 2;
        if (v.size() < 2) continue;
        for (size_t j = 0; j < n; ++j)
        {
            // The last point joins back to the first, closing the outline.
            const size_t k = (j + 1) % n;
            GR_Draw_Line(v[2 * j], v[2 * j + 1], v[2 * k], v[2 * k + 1]);
        }
    }
}

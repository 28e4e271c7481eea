#include "Files/Pending/Pending_SurfaceWrite.h"

#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"

#include <GL/gl.h>

void Pending_Surface_WritePixels(int texture, const uint8_t* rgba, int width, int height)
{
    SGLTexture* t = GR_Texture_GetGLTexture(texture);
    if (t == nullptr || t->glName <= 0 || width > t->width || height > t->height) return;
    GR_Batch_Flush();
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(t->glName));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Surfaces are drawn upside down, so GL row 0 is the surface's top row (as the read-back takes it).
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // The stage no longer holds what the texture layer last bound there.
    ClearCurrentStageRecord();
}

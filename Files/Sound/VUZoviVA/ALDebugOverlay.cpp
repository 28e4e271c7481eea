/*
 * Draws a text table of the current context's playing, paused and stopped sources, one row each,
 * ending in a strip of boxes for the queued buffers. The walk reads the source list and the queues
 * directly, so the context lock is held for its whole length. Nothing here changes a source, and
 * without a current context nothing is drawn.
 */
#include "Files/Graphics/DebugText.h"
#include "Files/Sound/VUZoviVA/ALInternal.h"

namespace
{
constexpr uint32_t kOutline = 0x0FF00000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRed = 0xFFFF0000;

uint32_t StateColour(uint32_t state)
{
    return state == AL_PLAYING ? 0xFFFFFFFF : state == AL_PAUSED ? 0xFF00FFFF : 0xFF0000FF;
}
} // namespace

void AL_DrawDebugOverlay()
{
    CALContextLock hold;
    ALCcontext_struct* c = hold.context();
    if (c == nullptr) return;
    const float w3 = DebugText_GetWidth("MMM", 3), w5 = DebugText_GetWidth("MMMMM", 5);
    const float w8 = DebugText_GetWidth("MMMMMMMM", 8);
    const float line = DebugText_LineHeight();
    DebugText_Printf(kOutline, kWhite, 10, 100, "Audio Debug!");
    DebugText_Printf(kOutline, kWhite, 10, 100 + line, "Active Sources");
    float y = 100 + 2 * line;
    for (ALsource* s = c->sourceHead; s != nullptr; s = s->next)
    {
        // Sources still in AL_INITIAL get no row and take up no height.
        if (s->state != AL_PLAYING && s->state != AL_PAUSED && s->state != AL_STOPPED) continue;
        const uint32_t colour = StateColour(s->state);
        const ALbuffer* b = s->buffer;
        float x = 10;
        DebugText_Printf(kOutline, colour, x, y, "%d", static_cast<int>(s->id));
        DebugText_Printf(kOutline, colour, x + w3, y, "%d", b != nullptr ? static_cast<int>(b->id) : -1);
        DebugText_Printf(kOutline, colour, x + 2 * w3, y, "%d", s->buffersProcessed);
        DebugText_Printf(kOutline, colour, x + 3 * w3, y, "%d", s->buffersQueued);
        // The gain is shown as a whole number: 0.5 prints 32768.
        DebugText_Printf(kOutline, colour, x + 4 * w3, y, "%d", static_cast<int>(s->appliedGain * 65536.0f));
        x += 4 * w3 + w5;
        const char* name = b == nullptr ? "none" : b->name != nullptr ? b->name : AL_BUFFER_DEFAULT_NAME;
        DebugText_Printf(kOutline, colour, x, y, "%-10s", name);
        x += 2 * w8;
        DebugText_Printf(kOutline, colour, x, y, "%08x", s->playPosition);
        x += w8;
        // Boxes are 100 wide and start 105 apart, which leaves a gap of 5.
        for (const ALbuffer* q = s->queueHead; q != nullptr; q = q->queueNext, x += 105)
        {
            DebugText_DrawRect(colour, x, y, 100, line);
            DebugText_Printf(0, kRed, x + 40, y, "%d", static_cast<int>(q->id));
            // Marks the play position in the current buffer's box: frame 11025 of 44100 lands 25
            // from its left edge. The frameCount test keeps an empty buffer out of the division.
            if (q == b && q->frameCount > 0)
                DebugText_DrawRect(kRed, x + static_cast<float>(s->playPosition) * 100.0f / q->frameCount, y, 1, line);
        }
        y += line;
    }
}

// Each gradient kind, every pixel: the factor from the first colour to the second by column, row, distance to the
// nearest edge, rings of ellipses drawn inwards over the first colour, or distance to the nearer of two edges; each
// channel rounded to the nearest value with halves to even.
#include "Files/Graphics/Graphics_Bitmap32.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct SGradientCase
{
    int kind;
    int w, h;
    std::vector<uint32_t> words; // row by row; red in bits 16-23, blue in bits 0-7
};
} // namespace

TEST(Bitmap32Gradients, EveryKindEveryPixel)
{
    // Runner colours (red in the low byte): every channel differs, so a channel taken from the wrong place shows.
    const uint32_t from = 0x102030, to = 0xF0E0D0;
    const SGradientCase cases[] = {
        {GRADIENT_HORIZONTAL,
         5,
         4,
         {
             0xFF302010u, 0xFF50463Du, 0xFF706D6Au, 0xFF909396u, 0xFFB0BAC3u, 0xFF302010u, 0xFF50463Du,
             0xFF706D6Au, 0xFF909396u, 0xFFB0BAC3u, 0xFF302010u, 0xFF50463Du, 0xFF706D6Au, 0xFF909396u,
             0xFFB0BAC3u, 0xFF302010u, 0xFF50463Du, 0xFF706D6Au, 0xFF909396u, 0xFFB0BAC3u,
         }},
        {GRADIENT_VERTICAL,
         5,
         4,
         {
             0xFF302010u, 0xFF302010u, 0xFF302010u, 0xFF302010u, 0xFF302010u, 0xFF585048u, 0xFF585048u,
             0xFF585048u, 0xFF585048u, 0xFF585048u, 0xFF808080u, 0xFF808080u, 0xFF808080u, 0xFF808080u,
             0xFF808080u, 0xFFA8B0B8u, 0xFFA8B0B8u, 0xFFA8B0B8u, 0xFFA8B0B8u, 0xFFA8B0B8u,
         }},
        {GRADIENT_RECTANGLE,
         5,
         4,
         {
             0xFF302010u, 0xFF302010u, 0xFF302010u, 0xFF302010u, 0xFF302010u, 0xFF302010u, 0xFF808080u,
             0xFF808080u, 0xFF808080u, 0xFF302010u, 0xFF302010u, 0xFF808080u, 0xFF808080u, 0xFF808080u,
             0xFF302010u, 0xFF302010u, 0xFF302010u, 0xFF302010u, 0xFF302010u, 0xFF302010u,
         }},
        {GRADIENT_ELLIPSE,
         9,
         7,
         {
             0xFF302010u, 0xFF302010u, 0xFF302010u, 0xFF302010u, 0xFF302010u, 0xFF302010u, 0xFF302010u, 0xFF302010u,
             0xFF302010u, 0xFF302010u, 0xFF302010u, 0xFF302010u, 0xFF302010u, 0xFF302010u, 0xFF302010u, 0xFF302010u,
             0xFF302010u, 0xFF302010u, 0xFF302010u, 0xFF302010u, 0xFF5E5750u, 0xFF5E5750u, 0xFF5E5750u, 0xFF5E5750u,
             0xFF5E5750u, 0xFF5E5750u, 0xFF302010u, 0xFF302010u, 0xFF302010u, 0xFF5E5750u, 0xFF8B8E90u, 0xFF8B8E90u,
             0xFF8B8E90u, 0xFF8B8E90u, 0xFF5E5750u, 0xFF302010u, 0xFF302010u, 0xFF302010u, 0xFF5E5750u, 0xFF8B8E90u,
             0xFF8B8E90u, 0xFF8B8E90u, 0xFF8B8E90u, 0xFF5E5750u, 0xFF302010u, 0xFF302010u, 0xFF302010u, 0xFF5E5750u,
             0xFF5E5750u, 0xFF5E5750u, 0xFF5E5750u, 0xFF5E5750u, 0xFF5E5750u, 0xFF302010u, 0xFF302010u, 0xFF302010u,
             0xFF302010u, 0xFF302010u, 0xFF302010u, 0xFF302010u, 0xFF302010u, 0xFF302010u, 0xFF302010u,
         }},
        {GRADIENT_DOUBLE_HORIZONTAL,
         5,
         4,
         {
             0xFF302010u, 0xFF706D6Au, 0xFFB0BAC3u, 0xFF706D6Au, 0xFF302010u, 0xFF302010u, 0xFF706D6Au,
             0xFFB0BAC3u, 0xFF706D6Au, 0xFF302010u, 0xFF302010u, 0xFF706D6Au, 0xFFB0BAC3u, 0xFF706D6Au,
             0xFF302010u, 0xFF302010u, 0xFF706D6Au, 0xFFB0BAC3u, 0xFF706D6Au, 0xFF302010u,
         }},
        {GRADIENT_DOUBLE_VERTICAL,
         5,
         4,
         {
             0xFF302010u, 0xFF302010u, 0xFF302010u, 0xFF302010u, 0xFF302010u, 0xFF808080u, 0xFF808080u,
             0xFF808080u, 0xFF808080u, 0xFF808080u, 0xFF808080u, 0xFF808080u, 0xFF808080u, 0xFF808080u,
             0xFF808080u, 0xFF302010u, 0xFF302010u, 0xFF302010u, 0xFF302010u, 0xFF302010u,
         }},
    };
    for (const SGradientCase& c : cases)
    {
        const CBitmap32 g(c.w, c.h, from, to, c.kind);
        ASSERT_TRUE(g.IsValid());
        int w = 0, h = 0;
        const uint32_t* p = Bitmap32_Pixels(&g, &w, &h);
        ASSERT_EQ(w, c.w);
        ASSERT_EQ(h, c.h);
        for (size_t i = 0; i < c.words.size(); ++i)
            EXPECT_EQ(p[i], c.words[i]) << "kind " << c.kind << " pixel " << i % c.w << "," << i / c.w;
    }
}

TEST(Bitmap32Gradients, ASizeBelowOneGivesOnePixel)
{
    const uint32_t red = 0x0000FF, blue = 0xFF0000;
    const CBitmap32 g(0, -3, red, blue, GRADIENT_VERTICAL);
    int w = 0, h = 0;
    const uint32_t* p = Bitmap32_Pixels(&g, &w, &h);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(p[0], 0xFF000000u) << "nothing is drawn into it";
}

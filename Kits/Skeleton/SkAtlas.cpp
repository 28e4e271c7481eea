/*
 * Turns atlas text into pages and regions in one pass over its lines, then works out texture
 * coordinates in a second loop. While reading, the current page and region decide where each key
 * goes, and a page is handed to the host's hook as soon as its own keys are over. The coordinates
 * wait until the end because the hook may change a page's size. Regions point at pages owned by
 * the same atlas, so both are freed together.
 */
#include "Kits/Skeleton/SkAtlas.h"

#include <cstdlib>
#include <cstring>

namespace
{
std::string Trim(const std::string& s)
{
    // Stripping '\r' lets text with CRLF line ends read the same. A string of nothing but blanks
    // ends with a == b and gives "".
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r'))
        ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r'))
        --b;
    return s.substr(a, b - a);
}

// "a, b" into two integers (a single value fills both).
void ReadPair(const std::string& value, int* a, int* b)
{
    // strtol skips leading blanks and gives 0 when there is no number, so "64, 32" reads as 64 and
    // 32, and "x" as 0 and 0.
    const char* p = value.c_str();
    char* stop = nullptr;
    *a = static_cast<int>(std::strtol(p, &stop, 10));
    const char* comma = std::strchr(p, ',');
    *b = comma != nullptr ? static_cast<int>(std::strtol(comma + 1, nullptr, 10)) : *a;
}

// Runs the page hook once, when the page's own keys are complete.
void FinishPage(SkAtlasPage* page, bool* done, const std::string& folder)
{
    // Called at a blank line, at a region line and at the end of the text; the flag keeps the hook
    // to one call per page.
    if (page == nullptr || *done) return;
    *done = true;
    const std::string path = folder + page->name;
    Skeleton_CreatePageTexture(page, path.c_str());
}
} // namespace

SkAtlasRegion* SkAtlas::FindRegion(const char* name) const
{
    // Linear search; with duplicate names the first region read wins. The name must not be null.
    for (const auto& region : regions)
        if (region->name == name) return region.get();
    return nullptr;
}

SkAtlas* SkAtlas_Create(const char* text, size_t length, const char* folder)
{
    auto atlas = std::make_unique<SkAtlas>();
    const std::string prefix = folder != nullptr ? folder : "";
    SkAtlasPage* page = nullptr;
    SkAtlasRegion* region = nullptr;
    bool expectPage = true;
    bool pageDone = false;
    bool originalSet = false;
    size_t pos = 0;
    // The bound is <= so that an empty text, or one ending in '\n', still gives a last empty line,
    // which closes the page.
    while (pos <= length)
    {
        size_t eol = pos;
        while (eol < length && text[eol] != '\n')
            ++eol;
        const std::string line = Trim(std::string(text + pos, eol - pos));
        pos = eol + 1;
        if (line.empty())
        {
            FinishPage(page, &pageDone, prefix);
            page = nullptr;
            region = nullptr;
            expectPage = true;
            continue;
        }
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
        {
            if (expectPage)
            {
                atlas->pages.push_back(std::make_unique<SkAtlasPage>());
                page = atlas->pages.back().get();
                page->name = line;
                pageDone = false;
                expectPage = false;
                region = nullptr;
            }
            else
            {
                // The first region line ends the page's keys, so the hook runs here with the size
                // already read.
                FinishPage(page, &pageDone, prefix);
                atlas->regions.push_back(std::make_unique<SkAtlasRegion>());
                region = atlas->regions.back().get();
                region->name = line;
                // The page is set here, since expectPage is cleared only when a page is made. The
                // coordinate loop below relies on that.
                region->page = page;
                originalSet = false;
            }
            continue;
        }
        const std::string key = Trim(line.substr(0, colon));
        const std::string value = Trim(line.substr(colon + 1));
        if (region == nullptr)
        {
            if (page != nullptr && key == "size") ReadPair(value, &page->width, &page->height);
            continue;
        }
        if (key == "xy")
            ReadPair(value, &region->x, &region->y);
        else if (key == "size")
        {
            ReadPair(value, &region->width, &region->height);
            // "orig" may come before or after "size". With "orig: 40, 20" first, a later "size:
            // 32, 16" leaves the original size at 40 x 20.
            if (!originalSet)
            {
                region->originalWidth = region->width;
                region->originalHeight = region->height;
            }
        }
        else if (key == "orig")
        {
            ReadPair(value, &region->originalWidth, &region->originalHeight);
            originalSet = true;
        }
        else if (key == "offset")
            ReadPair(value, &region->offsetX, &region->offsetY);
        else if (key == "rotate")
            region->rotate = value == "true";
    }
    FinishPage(page, &pageDone, prefix);
    if (atlas->pages.empty()) return nullptr;
    for (const auto& r : atlas->regions)
    {
        // A page whose size is still unknown divides by 1, which avoids a division by zero.
        const float pw = r->page->width > 0 ? static_cast<float>(r->page->width) : 1.0f;
        const float ph = r->page->height > 0 ? static_cast<float>(r->page->height) : 1.0f;
        // A turned region covers swapped sides on the page. Size 32, 16 at 0, 0 on a 64 x 64 page
        // covers 16 x 32 pixels when rotated, so u2 is 0.25 and v2 is 0.5.
        const int w = r->rotate ? r->height : r->width, h = r->rotate ? r->width : r->height;
        r->u = r->x / pw;
        r->v = r->y / ph;
        r->u2 = (r->x + w) / pw;
        r->v2 = (r->y + h) / ph;
    }
    return atlas.release();
}

SkAtlas* SkAtlas_CreateSingle(const char* pageName, int rendererObject, int pageWidth, int pageHeight,
                              const char* regionName, int width, int height, float u, float v, float u2, float v2)
{
    auto* atlas = new SkAtlas;
    atlas->pages.push_back(std::make_unique<SkAtlasPage>());
    SkAtlasPage* page = atlas->pages.back().get();
    page->name = pageName != nullptr ? pageName : "";
    page->rendererObject = rendererObject;
    page->width = pageWidth;
    page->height = pageHeight;
    atlas->regions.push_back(std::make_unique<SkAtlasRegion>());
    SkAtlasRegion* region = atlas->regions.back().get();
    region->name = regionName != nullptr ? regionName : "";
    region->page = page;
    region->width = region->originalWidth = width;
    region->height = region->originalHeight = height;
    region->u = u;
    region->v = v;
    region->u2 = u2;
    region->v2 = v2;
    return atlas;
}

bool Sk_ReadFile(const char* path, std::string* text)
{
    int length = 0;
    char* block = path != nullptr ? Skeleton_ReadFile(path, &length) : nullptr;
    if (block == nullptr) return false;
    // assign copies the bytes, so the host's block can be freed at once; a negative length counts
    // as empty.
    text->assign(block, static_cast<size_t>(length > 0 ? length : 0));
    std::free(block);
    return true;
}

SkAtlas* SkAtlas_CreateFromFile(const char* path, const char* folder)
{
    std::string text;
    return Sk_ReadFile(path, &text) ? SkAtlas_Create(text.data(), text.size(), folder) : nullptr;
}

void SkAtlas_Dispose(SkAtlas* atlas)
{
    if (atlas == nullptr) return;
    // The hook needs live pages, so it runs before the delete. Attachments keep plain pointers to
    // the regions, so skeleton data made from this atlas must not use them afterwards.
    for (const auto& page : atlas->pages)
        Skeleton_DisposePageTexture(page.get());
    delete atlas;
}

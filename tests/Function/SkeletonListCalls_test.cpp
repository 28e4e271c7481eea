// The skeleton list built-ins refuse a sprite that is no skeleton by name, before they look at the list, which stays
// as it was.
#include "Draw/GraphicsBuiltins.h"

#include "Files/Support/Support_DS.h"

TEST(SkeletonListCalls, ASpriteThatIsNoSkeletonIsRefusedByName)
{
    EnsureGraphicsRegistered();
    ErrorCapture errors;
    const int32_t list = DS_ListCreate();
    for (const char* name : {"skeleton_animation_list", "skeleton_skin_list", "skeleton_slot_data"})
    {
        errors.Clear();
        CCallResult result;
        CallGraphics(result, name, {RealArg(9876), RealArg(list)});
        const std::string refusal =
            std::string(name == std::string("skeleton_slot_data") ? "skeleton_slot_map" : name) +
            ": Sprite is not a Skeleton";
        EXPECT_TRUE(errors.Contains(refusal)) << name << ": " << errors.Text();
        EXPECT_FALSE(errors.Contains("Data structure with index does not exist.")) << name;
        EXPECT_EQ(DS_ListSize(list), 0) << name;
    }
    DS_ListDestroy(list);
}

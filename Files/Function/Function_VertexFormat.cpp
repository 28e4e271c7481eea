// The vertex_format_* built-ins: begin a format, add its elements, end it (giving its id) and delete it.
#include "Files/Function/Function_VertexFormat.h"

#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Graphics/VertexFormat.h"

#include <string>

namespace
{
// The vertex-format errors are non-fatal run-time errors.
void Report(const char* name, const char* text)
{
    // The joined string is a temporary that lives until the call has returned, so the pointer from
    // c_str() stays valid throughout the call.
    Error_ReportWithContext((std::string(name) + text).c_str(), false);
}

// The result is -1 even when a format was started; the id comes from vertex_format_end. Only one
// format can be under construction at a time, so a second begin is refused.
TK_BUILTIN(F_VertexFormatBegin)
{
    Graphics_SetReal(result, -1);
    if (argc != 0)
        Error_ReportWithContext("vertex_format_begin(): Illegal argument count", false);
    else if (!VertexFormat_Begin())
        Error_ReportWithContext("vertex_format_begin(): Can't start a new format, still creating another one.", false);
}

// The result is -1 whether or not the id names a format.
TK_BUILTIN(F_VertexFormatDelete)
{
    Graphics_SetReal(result, -1);
    VertexFormat_Delete(static_cast<int>(TKGU32(args, 0)));
}

TK_BUILTIN(F_VertexFormatEnd)
{
    // Stays the result if no format is being built; otherwise the id from VertexFormat_End
    // replaces it.
    Graphics_SetReal(result, -1);
    if (!VertexFormat_IsBuilding())
    {
        Error_ReportWithContext("vertex_format_end(): Can't end format, you haven't started one yet.", false);
        return;
    }
    Graphics_SetReal(result, VertexFormat_End());
}

// One element kind of the fixed add_* built-ins.
template <int Type, int Usage> void AddElement(RValue& result, const char* name)
{
    // Set first so that success and both errors give the same -1. The building test comes before
    // the element bit is asked for, and a bit of 0 means no further element fits.
    Graphics_SetReal(result, -1);
    if (!VertexFormat_IsBuilding())
        Report(name, "(): haven't started a new format.");
    else if (VertexFormat_NextBit() == 0)
        Report(name, "(): Too many elements");
    else
        VertexFormat_Add(Type, Usage);
}

TK_BUILTIN(F_AddPosition)
{
    AddElement<VE_FLOAT2, VU_POSITION>(result, "vertex_format_add_position");
}
TK_BUILTIN(F_AddPosition3D)
{
    AddElement<VE_FLOAT3, VU_POSITION>(result, "vertex_format_add_position_3d");
}
// Serves both spellings, colour and color; the errors name the first.
TK_BUILTIN(F_AddColour)
{
    AddElement<VE_COLOUR, VU_COLOUR>(result, "vertex_format_add_colour");
}
TK_BUILTIN(F_AddNormal)
{
    AddElement<VE_FLOAT3, VU_NORMAL>(result, "vertex_format_add_normal");
}
// Registered as both textcoord and texcoord; the errors name the first.
TK_BUILTIN(F_AddTexcoord)
{
    AddElement<VE_FLOAT2, VU_TEXCOORD>(result, "vertex_format_add_textcoord");
}

// Beyond 32 elements custom elements are still added, with bit 0.
TK_BUILTIN(F_AddCustom)
{
    // The checks run in the order type, usage, format started, and only the first failure is
    // reported. The type test relies on the accepted VE_ values lying between VE_FLOAT1 and
    // VE_UBYTE4. Usages 1 to 14 pass, so 0 and 15 are refused.
    Graphics_SetReal(result, -1);
    const int type = TKGI32(args, 0), usage = TKGI32(args, 1);
    if (type < VE_FLOAT1 || type > VE_UBYTE4)
        Error_ReportWithContext("vertex_format_add_custom(): illegal types", false);
    else if (usage < 1 || usage > 14)
        Error_ReportWithContext("vertex_format_add_custom(): illegal usage", false);
    else if (!VertexFormat_IsBuilding())
        Error_ReportWithContext("vertex_format_add_custom(): haven't started a new format.", false);
    else
        VertexFormat_Add(type, usage);
}
} // namespace

// The number is the argument count: only delete and add_custom take arguments, and the fixed
// elements carry their type and usage in the function itself.
const SBuiltinEntry kVertexFormatBuiltins[] = {
    {"vertex_format_begin", F_VertexFormatBegin, 0, false},
    {"vertex_format_delete", F_VertexFormatDelete, 1, false},
    {"vertex_format_end", F_VertexFormatEnd, 0, false},
    {"vertex_format_add_position", F_AddPosition, 0, false},
    {"vertex_format_add_position_3d", F_AddPosition3D, 0, false},
    {"vertex_format_add_colour", F_AddColour, 0, false},
    {"vertex_format_add_color", F_AddColour, 0, false},
    {"vertex_format_add_normal", F_AddNormal, 0, false},
    {"vertex_format_add_textcoord", F_AddTexcoord, 0, false},
    {"vertex_format_add_texcoord", F_AddTexcoord, 0, false},
    {"vertex_format_add_custom", F_AddCustom, 2, false},
};

void VertexFormat_RegisterBuiltins()
{
    Builtin_RegisterTable(kVertexFormatBuiltins);
}

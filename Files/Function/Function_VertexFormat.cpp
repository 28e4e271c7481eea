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
    Error_ReportWithContext((std::string(name) + text).c_str(), false);
}

void F_VertexFormatBegin(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    Graphics_SetReal(result, -1);
    if (argc != 0)
        Error_ReportWithContext("vertex_format_begin(): Illegal argument count", false);
    else if (!VertexFormat_Begin())
        Error_ReportWithContext("vertex_format_begin(): Can't start a new format, still creating another one.", false);
}

void F_VertexFormatDelete(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    Graphics_SetReal(result, -1);
    VertexFormat_Delete(static_cast<int>(TKGU32(args, 0)));
}

void F_VertexFormatEnd(RValue& result, CInstance*, CInstance*, int, RValue*)
{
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
    Graphics_SetReal(result, -1);
    if (!VertexFormat_IsBuilding())
        Report(name, "(): haven't started a new format.");
    else if (VertexFormat_NextBit() == 0)
        Report(name, "(): Too many elements");
    else
        VertexFormat_Add(Type, Usage);
}

void F_AddPosition(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    AddElement<VE_FLOAT2, VU_POSITION>(result, "vertex_format_add_position");
}
void F_AddPosition3D(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    AddElement<VE_FLOAT3, VU_POSITION>(result, "vertex_format_add_position_3d");
}
void F_AddColour(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    AddElement<VE_COLOUR, VU_COLOUR>(result, "vertex_format_add_colour");
}
void F_AddNormal(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    AddElement<VE_FLOAT3, VU_NORMAL>(result, "vertex_format_add_normal");
}
void F_AddTexcoord(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    AddElement<VE_FLOAT2, VU_TEXCOORD>(result, "vertex_format_add_textcoord");
}

// Beyond 32 elements custom elements are still added, with bit 0.
void F_AddCustom(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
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

// shader_get_name of an index that names no shader raises the game's error with the index and leaves the result
// undefined.
#include "Code/ValueFixture.h"

#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Shader.h"
#include "support/BuiltinCall.h"

#include <gtest/gtest.h>

TEST(ShaderNameCalls, AnIndexWithoutAShaderIsAnError)
{
    int id = -1;
    if (!Builtin_FindByName("shader_get_name", &id)) InitShaderFunctions();
    ErrorCapture errors;
    for (double index : {57.0, -1.0})
    {
        errors.Clear();
        RValue result = MakeReal(3);
        RValue arg = MakeReal(index);
        ASSERT_TRUE(Test_InvokeBuiltin("shader_get_name", result, &arg, 1));
        EXPECT_EQ(result.Kind(), KIND_UNDEFINED) << index;
        EXPECT_TRUE(errors.Contains("Illegal shader index " + std::to_string(static_cast<int>(index))))
            << errors.Text();
        RValue_Release(&result);
    }
}

#pragma once
// The buffer built-ins shared between the buffer family's files: the table's registration (Buffer_InitBuiltins,
// Buffer_Manager.h) names the asynchronous group built-ins and the vertex-buffer conversions from here.
#include "Files/Base/RValue.h"
#include "Files/Code/Builtins.h"

class CInstance;
class IBuffer;

// Asynchronous save and load groups.
TK_BUILTIN(F_BUFFER_Save_Async);
TK_BUILTIN(F_BUFFER_Load_Async);
TK_BUILTIN(F_BUFFER_Async_Group_Begin);
TK_BUILTIN(F_BUFFER_Async_Group_End);
TK_BUILTIN(F_BUFFER_Async_Group_Option);
// Frees the pending lists, the open group and the kept option texts (shutdown).
void Buffer_FreeAsyncState();

// Buffers made from vertex buffers.
TK_BUILTIN(F_BUFFER_Create_From_Vertex_Buffer);
TK_BUILTIN(F_BUFFER_Create_From_Vertex_Buffer_Ext);
TK_BUILTIN(F_BUFFER_Copy_From_Vertex_Buffer);

// Creates the "Buffer_Alloc" lock.
void Buffer_CreateAllocLock();

// Small result writers of the family.
void Buffer_SetReal(RValue& result, double value);
// The buffer of an argument read with TKGI32, or null after raising "Illegal Buffer Index %d".
IBuffer* Buffer_FromArg(RValue* args, int index);

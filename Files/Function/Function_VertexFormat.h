#pragma once
// The vertex_format_* built-ins: describing custom vertex layouts.

// Enters the 11 vertex-format built-ins in the registry.
void VertexFormat_RegisterBuiltins();

#pragma once
// A bytecode assembler: readable text to the instruction words of code entries, with the string, function and
// variable references that the data file's chunks carry (strings by STRG index, functions and variables chained
// per name for the runner's linker).
//
// One statement per line; ';' starts a comment. Type letters: d real, f float, i int, l long, b bool, v variable,
// s string, e debugger expression string. Where an instruction has two type letters the first is the type of the top
// stack item (the right operand, the value or the conversion source) and the second the item below (the left
// operand, the destination).
//
//   .code NAME [locals=N] [args=N] [entry=LABEL]
//                                     starts a code entry; entry= makes it start at a label of its own
//   LABEL:                            names the position of the next instruction
//   push.d 2.5 | push.f 1.5 | push.i 7 | push.l 9 | push.b 1 | push.s "text" | push.e N
//   push.i @LABEL                     the code offset of a label, as an int
//   push.v VAR                        variable read (DoPush); VAR below
//   pushloc VAR | pushglb VAR | pushbltn INDEX | pushi N
//   pop.T1.T2 VAR                     store (T1: i value first, v value after the reference)
//   pop.v.del VAR                     delete form
//   popz.T                            discard the top item
//   dup.T N                           duplicate the top N+1 items; dupswap.v TOP NEXT
//   conv.FROM.TO
//   add|sub|mul|div|rem|mod|and|or|xor|shl|shr.T1.T2
//   neg.T | not.T
//   cmp.T1.T2 lt|le|eq|ne|ge|gt
//   b LABEL | bt LABEL | bf LABEL
//   call NAME ARGC | call ID ARGC     a name is chained for the linker; a number is written as it is
//   callv ARGC                        calls the function value on top of the stack with the this value below it and
//                                     ARGC arguments below that (the last argument pushed first)
//   pushenv LABEL | popenv LABEL | popenv.break
//   ret.T | exit
// Any instruction may end with "bits=N", ORed into the word's low 16 bits (for example bits=0x8000 on shr).
//
// VAR is SCOPE.NAME with SCOPE one of self, other, all, noone, global, builtin, local, stack (the target is popped
// from the stack) or an object index / instance id; NAME[] pops an array index first. argument.N names argument N
// of the running script (written as it is, not linked). Each name is declared for the
// variable chunk on first use: locals get slots in order of appearance, globals and instance variables their own.
#include "gamedata/CodeWriter.h"
#include "gamedata/GameDataWriter.h"

#include <string>
#include <string_view>
#include <vector>

struct SGDAsmVariable
{
    std::string name;
    int32_t kind = -1; // the variable chunk's instance kind: -1 instance, -5 global, -7 local
    int32_t index = 0;
};

struct SGDAssembly
{
    std::vector<SGDCode> codes;
    std::vector<SGDAsmVariable> variables;
    uint32_t globals = 0;
    uint32_t instances = 0;
    uint32_t maxLocals = 0;
};

// Assembles text into out; strings go into the writer's pool. False with a message naming the line on an error.
bool GD_Assemble(CGameDataWriter& writer, std::string_view text, SGDAssembly* out, std::string* error);

// Writes the CODE, FUNC and VARI chunks (new format) of an assembly. The header comes first (version above 14).
void GD_WriteAssembly(CGameDataWriter& writer, const SGDAssembly& assembly);

#pragma once
// The extension chunk ("EXTN"): packages of library files, each file with its init and final function names and its
// functions (script name, id, calling kind, return type, library symbol, argument types).
#include "gamedata/GameDataWriter.h"

struct SGDExtensionFunction
{
    std::string name;
    uint32_t id = 0;
    uint32_t kind = 12;      // 12 call type 0, anything else call type 1
    uint32_t returnType = 2; // 1 string, 2 real
    std::string externalName;
    std::vector<uint32_t> argTypes; // 1 string, 2 real
};

struct SGDExtensionFile
{
    bool present = true; // false writes an empty slot
    std::string fileName;
    std::string finalFunction;
    std::string initFunction;
    uint32_t kind = 1;
    std::vector<SGDExtensionFunction> functions;
};

struct SGDExtensionPackage
{
    bool present = true; // false writes an empty slot
    std::string name;
    std::string secondText;
    std::string thirdText;
    std::vector<SGDExtensionFile> files;
};

CGDChunk& GD_WriteExtensions(CGameDataWriter& writer, const std::vector<SGDExtensionPackage>& packages);

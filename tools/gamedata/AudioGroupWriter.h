#pragma once
// The audio group chunk ("AGRP"): a table of groups, each entry starting with the offset of the group's name.
// Entry 0 is the default group, whose sounds live in the game file.
#include "gamedata/GameDataWriter.h"

#include <optional>

// An empty optional writes a group without a name (name offset 0).
CGDChunk& GD_WriteAgrp(CGameDataWriter& writer, const std::vector<std::optional<std::string>>& groups);

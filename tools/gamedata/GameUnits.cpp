// The game's compiled-code table expanded once, for the data builder and the resource-number header tool.
#include "gamedata/GameBuilder.h"

namespace
{
constexpr EGDUnitKind SCRIPT = EGDUnitKind::Script, EVENT = EGDUnitKind::Event, ROOM = EGDUnitKind::Room,
                      INSTANCE = EGDUnitKind::Instance, MOMENT = EGDUnitKind::Moment;
} // namespace

const std::vector<SGDUnit>& GD_GameUnits()
{
#define TK_CODE_ENTRY(index, name, kind) {index, #name, kind, __LINE__},
    static const std::vector<SGDUnit> units = {
#include "game/CodeTable.inc"
    };
#undef TK_CODE_ENTRY
    return units;
}

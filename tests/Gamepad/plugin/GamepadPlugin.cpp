// A gamepad plug-in for the tests, built like a device plug-in against the runner's pad and mapping headers and
// linked back to the program that loads it. It keeps one pad in slot 0 of a table of two: described by the mapping it
// adds to the runner's database and finds there again, with button 0 held, button 3 at a quarter and axis 0 at
// half. It is linked with immediate binding, so a program that lacks any part of the interface cannot load it.
#include "Files/IO/GamePad.h"
#include "Files/IO/GamepadMapping.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace
{

// The game's gamepad codes start above the raw codes: the first face button, the left stick's horizontal axis.
constexpr int32_t kFirstGameCode = 32768, kFace1 = 32769, kAxisLH = 32785;
constexpr const char* kGuid = "03000000504c55472d50616400000000";
constexpr const char* kMapping = "03000000504c55472d50616400000000,Plug-in Pad,a:b0,leftx:a0,platform:Mac OS X,";
constexpr const char* kMoreMappings = "# two more\n"
                                      "03000000504c55472d50616401000000,Plug-in Pad B,a:b1,platform:Mac OS X,\n"
                                      "03000000504c55472d50616402000000,Plug-in Pad C,a:b2,platform:Mac OS X,\n";

// Every part of the interface, bound when the plug-in is loaded (the constructors and the destructor are bound by the
// calls below).
struct SInterface
{
    void (OVGamePad::*setDeviceId)(const char*);
    void (OVGamePad::*setConnected)(bool);
    void (OVGamePad::*updateCounts)(int32_t, int32_t);
    void (OVGamePad::*update)(const float*, const float*);
    void (OVGamePad::*clear)();
    int32_t (OVGamePad::*buttonCount)() const;
    int32_t (OVGamePad::*axisCount)() const;
    bool (OVGamePad::*buttonDown)(int32_t) const;
    bool (OVGamePad::*buttonPressed)(int32_t) const;
    bool (OVGamePad::*buttonReleased)(int32_t) const;
    float (OVGamePad::*buttonValue)(int32_t) const;
    float (OVGamePad::*buttonValueFromAxis)(int32_t, const float*) const;
    float (OVGamePad::*axisValue)(int32_t) const;
    void (OVGamePad::*setMotorSpeeds)(float, float);
    void (OVGamePad::*setColour)(int32_t, uint32_t);
    void (*setGamePadCount)(int32_t);
    OVGamePad*** table;
    int32_t* count;
    void (*forgetAll)();
    void (*restart)();
    SGamepadMapping* (*createFromString)(const char*);
    int32_t (*createFromFileAsString)(const char*, int32_t);
    int32_t (*createFromFile)(const char*);
    SGamepadMapping* (*findFromGUID)(const uint8_t*);
    SGamepadMapping** database;
    void (SGamepadEntry::*entryFromString)(const char*);
};

const SInterface kInterface = {
    &OVGamePad::SetDeviceId,
    &OVGamePad::SetConnected,
    &OVGamePad::UpdateCounts,
    &OVGamePad::Update,
    &OVGamePad::Clear,
    &OVGamePad::ButtonCount,
    &OVGamePad::AxisCount,
    &OVGamePad::ButtonDown,
    &OVGamePad::ButtonPressed,
    &OVGamePad::ButtonReleased,
    &OVGamePad::ButtonValue,
    &OVGamePad::GetButtonValueFromAxis,
    &OVGamePad::AxisValue,
    &OVGamePad::SetMotorSpeeds,
    &OVGamePad::SetColour,
    &OVGamePad::SetGamePadCount,
    &OVGamePad::ms_ppGamePads,
    &OVGamePad::msGamePadCount,
    &ForgetAllGamePads,
    &GamePadRestart,
    &SGamepadMapping::CreateFromString,
    &SGamepadMapping::CreateFromFileAsString,
    &SGamepadMapping::CreateFromFile,
    &SGamepadMapping::FindFromGUID,
    &SGamepadMapping::s_pGPDatabaseEntries,
    &SGamepadEntry::FromString,
};

bool s_enumerated = false;
int s_updates = 0;
int s_failures = 0;
SGamepadEntry s_face;             // the device button behind the first face button, from the mapping text
SGamepadMapping* s_own = nullptr; // a mapping of the plug-in's own, outside the database

void Check(bool ok, const char* what)
{
    if (ok) return;
    ++s_failures;
    std::fprintf(stderr, "gamepad plug-in: %s failed\n", what);
}

void GuidBytes(const char* text, uint8_t bytes[16])
{
    for (int i = 0; i < 16; ++i)
    {
        unsigned value = 0;
        std::sscanf(text + 2 * i, "%2x", &value);
        bytes[i] = static_cast<uint8_t>(value);
    }
}

int DatabaseSize()
{
    int n = 0;
    for (const SGamepadMapping* m = *kInterface.database; m != nullptr; m = m->m_pNext)
        ++n;
    return n;
}

} // namespace

extern "C" __attribute__((visibility("default"))) void EnumerateGamepads()
{
    s_enumerated = true;
}

extern "C" __attribute__((visibility("default"))) void TamrikGamepadInitM()
{
    Check(s_enumerated, "enumeration before start");
    OVGamePad::SetGamePadCount(2);
    Check(*kInterface.count == 2, "table size");
    OVGamePad::ms_ppGamePads[0] = new OVGamePad();
    OVGamePad::ms_ppGamePads[1] = new OVGamePad(2, 1);

    const int before = DatabaseSize();
    Check(SGamepadMapping::CreateFromString(kMapping) != nullptr, "mapping line");
    Check(SGamepadMapping::CreateFromFileAsString(kMoreMappings, static_cast<int32_t>(std::strlen(kMoreMappings))) == 2,
          "mapping text");
    Check(SGamepadMapping::CreateFromFile("no_such_pad_mappings.txt") == 0, "missing mapping file");
    Check(DatabaseSize() == before + 3, "database size");
    s_face.FromString("b0");
    Check(s_face.kind == GAMEPAD_ENTRY_BUTTON && s_face.index == 0, "element value");
    s_own = new SGamepadMapping(kGuid, "Plug-in Pad");
    Check(s_own->m_pNext == nullptr && std::strcmp(s_own->m_pGUID, kGuid) == 0 && DatabaseSize() == before + 3,
          "a mapping of its own, outside the database");
    std::printf("gamepad plug-in started\n");
    std::fflush(stdout);
}

extern "C" __attribute__((visibility("default"))) void TamrikGamepadUpdateM()
{
    OVGamePad* pad = OVGamePad::ms_ppGamePads[0];
    pad->UpdateCounts(4, 2);
    if (pad->ButtonCount() == 0)
    {
        uint8_t guid[16];
        GuidBytes(kGuid, guid);
        const SGamepadMapping* found = SGamepadMapping::FindFromGUID(guid);
        Check(found != nullptr, "mapping lookup");
        pad->SetDeviceId(found != nullptr ? found->m_pName : "no mapping");
        pad->SetConnected(true);
    }
    const float buttons[4] = {1.0f, 0.0f, 0.0f, 0.25f};
    const float axes[2] = {0.5f, -1.0f};
    pad->Update(buttons, axes);
    Check(pad->ButtonCount() == 4 && pad->AxisCount() == 2, "counts");
    Check(pad->ButtonDown(0) && !pad->ButtonDown(3) && !pad->ButtonReleased(0), "button reads");
    Check(pad->ButtonPressed(0) == (s_updates == 0), "press");
    Check(pad->ButtonValue(3) == 0.25f && pad->AxisValue(0) == 0.5f, "values");
    Check(pad->GetButtonValueFromAxis(GAMEPAD_CODE_AXIS | GAMEPAD_CODE_NEGATIVE_HALF | 1, axes) == 1.0f, "half axis");
    if (++s_updates == 3)
    {
        // The second pad comes and goes, and a restart announces the first again.
        OVGamePad* second = OVGamePad::ms_ppGamePads[1];
        second->SetConnected(true);
        second->Clear();
        second->SetConnected(false);
        GamePadRestart();
        std::printf("gamepad plug-in updated %d times, %d checks failed\n", s_updates, s_failures);
        std::fflush(stdout);
    }
}

extern "C" __attribute__((visibility("default"))) int32_t TamrikTranslateGamepadButtonM(int32_t, int32_t code)
{
    if (code == kFace1) return s_face.index;
    return code < kFirstGameCode ? code : -1;
}

extern "C" __attribute__((visibility("default"))) int32_t TamrikTranslateGamepadAxisM(int32_t, int32_t code)
{
    return code == kAxisLH ? 0 : -1;
}

extern "C" __attribute__((visibility("default"))) void TamrikGamepadQuitM()
{
    // The pads are the runner's to destroy once they leave the table.
    OVGamePad::SetGamePadCount(0);
    std::printf("gamepad plug-in stopped\n");
    std::fflush(stdout);
}

/*
 * Redirects the save folders through the environment and drives a booted game by raw input, frames
 * and variables looked up by name. Key and mouse calls run no frame themselves, except that a tap
 * or click runs one between press and release. Names are resolved again on each call and instance
 * queries walk the current room's active list, so answers reflect that moment.
 */
#include "tests/support/GameDriver.h"

#include "Files/Base/RValue.h"
#include "Files/IO/RawInput.h"
#include "Files/Instance/Instance.h"
#include "Files/Object/Object.h"
#include "Files/Object/ObjectAccess.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/Paths.h"
#include "Files/Variable/BuiltinVariables.h"
#include "Files/Variable/GlobalObject.h"
#include "Files/Variable/VariableAccess.h"
#include "Files/Variable/VariableCell.h"
#include "Files/Variable/VariableNames.h"

#include <climits>
#include <cstdlib>
#include <filesystem>

namespace
{
const char* const kSavedVariables[] = {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "APP_SANDBOX_CONTAINER_ID"};

bool IsLive(CInstance* instance)
{
    return !instance->m_marked && !instance->m_deactivated;
}

// Walks the parent chain from the instance's object upwards; the index stored on the instance is
// the fallback, which also serves an instance with no object pointer.
bool IsOrDescendsFrom(CInstance* instance, int objectIndex)
{
    for (CObject* object = instance->m_pObject; object != nullptr; object = object->m_pParent)
        if (object->m_index == objectIndex) return true;
    return instance->m_objectIndex == objectIndex;
}
} // namespace

CTestSaveArea::CTestSaveArea()
{
    char pattern[] = "/tmp/tk_game_save_XXXXXX";
    if (mkdtemp(pattern) != nullptr) m_root = pattern;
    for (const char* name : kSavedVariables)
    {
        // The flag keeps an unset variable apart from one set to an empty string, so the
        // destructor knows whether to restore or unset it.
        const char* value = std::getenv(name);
        m_saved.push_back({name, {value != nullptr, value != nullptr ? value : ""}});
    }
    setenv("XDG_DATA_HOME", (m_root + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (m_root + "/config").c_str(), 1);
    unsetenv("APP_SANDBOX_CONTAINER_ID");
    Runner_ForgetWorkingDirectory();
}

CTestSaveArea::~CTestSaveArea()
{
    for (auto& [name, value] : m_saved)
    {
        if (value.first)
            setenv(name.c_str(), value.second.c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    // Comes after the environment is restored, so that the next lookup of the save directory
    // starts from the restored values.
    Runner_ForgetWorkingDirectory();
    if (!m_root.empty())
    {
        // Taking an error code keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
}

std::string CTestSaveArea::SaveFolder() const
{
    return GetSaveAreaPath();
}

void CGameDriver::KeyDown(int key)
{
    IORaw_KeyDown(key, 0);
}

void CGameDriver::KeyUp(int key)
{
    IORaw_KeyUp(key);
}

void CGameDriver::KeyTap(int key)
{
    KeyDown(key);
    m_game.RunFrames(1);
    KeyUp(key);
}

void CGameDriver::MouseMove(int x, int y)
{
    IORaw_SetMousePosition(x, y);
}

void CGameDriver::MouseDown(int button)
{
    IORaw_SetButton(button, true);
}

void CGameDriver::MouseUp(int button)
{
    IORaw_SetButton(button, false);
}

void CGameDriver::MouseClick(int x, int y, int button)
{
    MouseMove(x, y);
    MouseDown(button);
    m_game.RunFrames(1);
    MouseUp(button);
}

bool CGameDriver::RunUntil(const std::function<bool()>& condition, int frameCap)
{
    // With a frameCap of 2 the condition is tested before each frame and once more after the
    // second; with 0 it is tested once and no frame runs.
    for (int frame = 0; frame < frameCap; ++frame)
    {
        if (condition()) return true;
        // No frame ran, so the run has ended and further waiting is pointless.
        if (m_game.RunFrames(1) == 0) return false;
    }
    return condition();
}

CUnitValue CGameDriver::Global(const char* name) const
{
    const int slot = Code_Variable_FindGlobal(name);
    if (slot < 0) return CUnitValue();
    return CUnitValue(Unit_Global(slot));
}

void CGameDriver::SetGlobal(const char* name, const RValue& value)
{
    const int slot = Code_Variable_FindGlobal(name);
    if (slot >= 0) Unit_Global(slot) = value;
}

CUnitValue CGameDriver::Variable(CInstance* instance, const char* name) const
{
    CUnitValue out;
    // Built-in names are tried first, so one hides an instance variable of the same name.
    const int builtin = Variable_BuiltIn_Find(name);
    if (builtin >= 0)
    {
        Variable_GetValue(Instance_AsObject(instance), builtin, INT_MIN, &out);
        return out;
    }
    const int slot = Code_Variable_FindInstanceVar(name);
    if (slot >= 0) out = Unit_Slot(instance, slot);
    return out;
}

void CGameDriver::SetVariable(CInstance* instance, const char* name, const RValue& value)
{
    // The built-in setter takes a non-const pointer, so it is handed a copy instead of the
    // caller's value.
    RValue copy = value;
    const int builtin = Variable_BuiltIn_Find(name);
    if (builtin >= 0)
    {
        Variable_SetValue(Instance_AsObject(instance), builtin, INT_MIN, &copy);
    }
    else
    {
        const int slot = Code_Variable_FindInstanceVar(name);
        if (slot >= 0) Unit_Slot(instance, slot) = copy;
    }
    RValue_Release(&copy);
}

int CGameDriver::Count(int objectIndex) const
{
    int count = 0;
    if (g_CurrentRoom == nullptr) return 0;
    for (CInstance* i = g_CurrentRoom->m_Active.m_pFirst; i != nullptr; i = i->m_pNext)
        if (IsLive(i) && IsOrDescendsFrom(i, objectIndex)) ++count;
    return count;
}

CInstance* CGameDriver::First(int objectIndex) const
{
    if (g_CurrentRoom == nullptr) return nullptr;
    // Same list and filter as Count, so null means that Count would give 0.
    for (CInstance* i = g_CurrentRoom->m_Active.m_pFirst; i != nullptr; i = i->m_pNext)
        if (IsLive(i) && IsOrDescendsFrom(i, objectIndex)) return i;
    return nullptr;
}

int CGameDriver::Room() const
{
    return g_CurrentRoomIndex;
}

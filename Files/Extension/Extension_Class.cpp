/*
 * Manages the text copies behind the extension classes and looks up a package's functions. Setters
 * and destructors share Extension_SetText, so texts are freed and copied in one place. The lookups
 * return pointers to functions that the package still owns.
 */
#include "Files/Extension/Extension_Class.h"

#include "Files/Support/Random.h"

#include <cstdio>
#include <cstring>

void Extension_SetText(char** field, const char* text)
{
    // The old copy goes first, so text must not point into the string the field holds. Nulling the
    // field before allocating keeps it from dangling if new throws.
    delete[] * field;
    *field = nullptr;
    if (text == nullptr) return;
    const size_t n = strlen(text) + 1;
    *field = new char[n];
    memcpy(*field, text, n);
}

CExtensionConstant::~CExtensionConstant()
{
    SetName(nullptr);
    SetValue(nullptr);
}

CExtensionFunction::CExtensionFunction()
{
    // The array has no initializer in the class, so its slots would otherwise hold garbage.
    for (int32_t& type : m_ArgTypes)
        type = EXTENSION_TYPE_REAL;
}

CExtensionFunction::~CExtensionFunction()
{
    SetName(nullptr);
    SetExternalName(nullptr);
    SetText(nullptr);
}

int32_t CExtensionFunction::GetArgType(int index) const
{
    return index >= 0 && index < EXTENSION_MAX_ARGS ? m_ArgTypes[index] : EXTENSION_TYPE_REAL;
}

void CExtensionFunction::SetArgType(int index, int32_t type)
{
    if (index >= 0 && index < EXTENSION_MAX_ARGS) m_ArgTypes[index] = type;
}

CExtensionFile::~CExtensionFile()
{
    SetFileName(nullptr);
    SetInitFunction(nullptr);
    SetFinalFunction(nullptr);
}

CExtensionPackage::CExtensionPackage()
{
    char name[32];
    snprintf(name, sizeof name, "temp%d", Random_Int(999));
    SetName(name);
}

CExtensionPackage::~CExtensionPackage()
{
    SetName(nullptr);
    SetSecondText(nullptr);
    SetThirdText(nullptr);
}

CExtensionFunction* CExtensionPackage::FindFunctionByName(const char* name) const
{
    if (name == nullptr) return nullptr;
    for (int f = 0; f < m_Files.GetCount(); ++f)
    {
        const CExtensionList<CExtensionFunction>& functions = m_Files.Get(f)->Functions();
        for (int i = 0; i < functions.GetCount(); ++i)
        {
            CExtensionFunction* function = functions.Get(i);
            // Functions without a name are skipped, as strcmp needs two strings.
            if (function->GetName() != nullptr && strcmp(function->GetName(), name) == 0) return function;
        }
    }
    return nullptr;
}

CExtensionFunction* CExtensionPackage::FindFunctionById(int id) const
{
    for (int f = 0; f < m_Files.GetCount(); ++f)
    {
        const CExtensionList<CExtensionFunction>& functions = m_Files.Get(f)->Functions();
        // Ids default to 0, so a search for 0 also matches a function whose id was never set.
        for (int i = 0; i < functions.GetCount(); ++i)
            if (functions.Get(i)->GetId() == id) return functions.Get(i);
    }
    return nullptr;
}

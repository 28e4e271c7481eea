// What the game data file says about its extensions: packages of library files, each with its functions and
// constants. Every text is a heap copy owned by its object (null when absent); setting one frees the previous copy.
#pragma once

#include <cstddef>
#include <cstdint>

// Holds a tree of ownership: a package owns its files, and a file owns its functions and
// constants, so deleting the package frees everything below it. The tree is filled from the top
// down, with SetCount creating blank objects that are then fetched with Get and given their values
// through setters. Functions also point back to a package, which they do not own; that pointer is
// why the package class is declared ahead of them. Copying is disabled throughout, since two
// objects holding the same raw pointers would free them twice.
class CExtensionPackage;

// Sizes the type table of a function and bounds GetArgType and SetArgType; it does not limit the
// argument count.
constexpr int EXTENSION_MAX_ARGS = 16;
constexpr int EXTENSION_TYPE_STRING = 1;
constexpr int EXTENSION_TYPE_REAL = 2;

// Replaces *field by a copy of text (null stays null).
void Extension_SetText(char** field, const char* text);

class CExtensionConstant
{
public:
    CExtensionConstant() = default;
    virtual ~CExtensionConstant();
    CExtensionConstant(const CExtensionConstant&) = delete;
    CExtensionConstant& operator=(const CExtensionConstant&) = delete;

    // The pointer is lent: it stays valid until the next SetName or the end of the object. The
    // other text getters work the same way.
    const char* GetName() const { return m_pName; }
    void SetName(const char* name) { Extension_SetText(&m_pName, name); }
    const char* GetValue() const { return m_pValue; }
    void SetValue(const char* value) { Extension_SetText(&m_pValue, value); }

private:
    char* m_pName = nullptr;
    char* m_pValue = nullptr;
};

class CExtensionFunction
{
public:
    CExtensionFunction();
    virtual ~CExtensionFunction();
    CExtensionFunction(const CExtensionFunction&) = delete;
    CExtensionFunction& operator=(const CExtensionFunction&) = delete;

    const char* GetName() const { return m_pName; }
    void SetName(const char* name) { Extension_SetText(&m_pName, name); }
    const char* GetExternalName() const { return m_pExternalName; }
    void SetExternalName(const char* name) { Extension_SetText(&m_pExternalName, name); }
    int32_t GetKind() const { return m_Kind; }
    void SetKind(int32_t kind) { m_Kind = kind; }
    int32_t GetId() const { return m_Id; }
    void SetId(int32_t id) { m_Id = id; }
    // -1 for any number of arguments.
    int32_t GetArgCount() const { return m_ArgCount; }
    // Stored unchecked, so a count of 20 is accepted and arguments 16 to 19 then read as real.
    void SetArgCount(int32_t count) { m_ArgCount = count; }
    // The type of argument index: stored for 0..15, real for every other index.
    int32_t GetArgType(int index) const;
    // Indices outside 0..15 are ignored.
    void SetArgType(int index, int32_t type);
    int32_t GetReturnType() const { return m_ReturnType; }
    void SetReturnType(int32_t type) { m_ReturnType = type; }
    const char* GetText() const { return m_pText; }
    void SetText(const char* text) { Extension_SetText(&m_pText, text); }
    CExtensionPackage* GetPackage() const { return m_pPackage; }
    // Nothing here links a function to its package automatically; until this is called GetPackage
    // gives null.
    void SetPackage(CExtensionPackage* package) { m_pPackage = package; }

private:
    char* m_pName = nullptr;
    char* m_pExternalName = nullptr;
    int32_t m_Kind = 0;
    int32_t m_Id = 0;
    int32_t m_ArgCount = -1;
    // Filled by the constructor, which makes each slot real.
    int32_t m_ArgTypes[EXTENSION_MAX_ARGS];
    int32_t m_ReturnType = EXTENSION_TYPE_REAL;
    char* m_pText = nullptr;
    CExtensionPackage* m_pPackage = nullptr;
};

// A list of owned objects that never holds a null entry: growing creates default objects, shrinking deletes.
template <typename T> class CExtensionList
{
public:
    CExtensionList() = default;
    // Takes the shrinking path, which deletes the entries and then the array.
    ~CExtensionList() { SetCount(0); }
    CExtensionList(const CExtensionList&) = delete;
    CExtensionList& operator=(const CExtensionList&) = delete;

    int GetCount() const { return m_Count; }
    // Null means only that the index is out of range. The object comes back modifiable even from a
    // const list, which the package's const lookups rely on.
    T* Get(int index) const { return index >= 0 && index < m_Count ? m_ppItems[index] : nullptr; }
    // Going from 2 to 5 allocates five slots, carries over the two pointers and creates three
    // objects. Going down to 3 then deletes the last two but keeps the five slots, so a return to
    // 5 needs no new array. The objects themselves do not move, so pointers from Get survive
    // growth and die only when their entry is removed.
    void SetCount(int count)
    {
        if (count < 0) count = 0;
        for (int i = count; i < m_Count; ++i)
            delete m_ppItems[i];
        // Grows to exactly the requested size, so it is cheaper to set the final count once than
        // to add entries one by one.
        if (count > 0 && count > m_Capacity)
        {
            T** items = new T*[static_cast<size_t>(count)];
            for (int i = 0; i < m_Count; ++i)
                items[i] = m_ppItems[i];
            delete[] m_ppItems;
            m_ppItems = items;
            m_Capacity = count;
        }
        for (int i = m_Count; i < count; ++i)
            m_ppItems[i] = new T();
        // Set after the loops above, which need the old count to know which entries to delete,
        // carry over or create.
        m_Count = count;
        if (count == 0)
        {
            // At zero the array goes as well, and the capacity must follow it so that the next
            // growth allocates again.
            delete[] m_ppItems;
            m_ppItems = nullptr;
            m_Capacity = 0;
        }
    }

private:
    T** m_ppItems = nullptr;
    // Slots allocated, which can exceed m_Count after shrinking; slots past m_Count may hold stale
    // pointers and must not be read.
    int m_Capacity = 0;
    int m_Count = 0;
};

class CExtensionFile
{
public:
    CExtensionFile() = default;
    virtual ~CExtensionFile();
    CExtensionFile(const CExtensionFile&) = delete;
    CExtensionFile& operator=(const CExtensionFile&) = delete;

    const char* GetFileName() const { return m_pFileName; }
    void SetFileName(const char* name) { Extension_SetText(&m_pFileName, name); }
    int32_t GetKind() const { return m_Kind; }
    void SetKind(int32_t kind) { m_Kind = kind; }
    const char* GetInitFunction() const { return m_pInit; }
    void SetInitFunction(const char* name) { Extension_SetText(&m_pInit, name); }
    const char* GetFinalFunction() const { return m_pFinal; }
    void SetFinalFunction(const char* name) { Extension_SetText(&m_pFinal, name); }
    CExtensionList<CExtensionFunction>& Functions() { return m_Functions; }
    // Guards the list itself against resizing, not the functions in it.
    const CExtensionList<CExtensionFunction>& Functions() const { return m_Functions; }
    CExtensionList<CExtensionConstant>& Constants() { return m_Constants; }
    const CExtensionList<CExtensionConstant>& Constants() const { return m_Constants; }

private:
    char* m_pFileName = nullptr;
    int32_t m_Kind = 0;
    char* m_pInit = nullptr;
    char* m_pFinal = nullptr;
    CExtensionList<CExtensionFunction> m_Functions;
    CExtensionList<CExtensionConstant> m_Constants;
};

class CExtensionPackage
{
public:
    // Named "temp%d" with a number drawn from the runner's random generator (0 to 998).
    CExtensionPackage();
    virtual ~CExtensionPackage();
    CExtensionPackage(const CExtensionPackage&) = delete;
    CExtensionPackage& operator=(const CExtensionPackage&) = delete;

    const char* GetName() const { return m_pName; }
    void SetName(const char* name) { Extension_SetText(&m_pName, name); }
    const char* GetSecondText() const { return m_pSecond; }
    void SetSecondText(const char* text) { Extension_SetText(&m_pSecond, text); }
    const char* GetThirdText() const { return m_pThird; }
    void SetThirdText(const char* text) { Extension_SetText(&m_pThird, text); }
    CExtensionList<CExtensionFile>& Files() { return m_Files; }
    const CExtensionList<CExtensionFile>& Files() const { return m_Files; }

    // The first function (files in order, then functions in order) with exactly that name, or with that id.
    CExtensionFunction* FindFunctionByName(const char* name) const;
    CExtensionFunction* FindFunctionById(int id) const;

private:
    char* m_pSecond = nullptr;
    char* m_pName = nullptr;
    char* m_pThird = nullptr;
    // Destroyed after the destructor body has freed the texts, taking the files and their contents
    // with it.
    CExtensionList<CExtensionFile> m_Files;
};

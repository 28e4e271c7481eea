#pragma once
// The platform-side description of a font: face name, size, style bits (1 bold, 2 italic), a handle and a data
// pointer. Nothing draws with it; font resources describe themselves with one.
#include <cstdint>

class ITKFont
{
public:
    virtual ~ITKFont() = default;
    virtual int32_t GetHandle() const = 0;
    virtual void SetHandle(int32_t handle) = 0;
    virtual const char* GetName() const = 0;
    virtual void SetName(const char* name) = 0;
    virtual int32_t GetSize() const = 0;
    virtual void SetSize(int32_t size) = 0;
    virtual void SetStyle(int32_t style) = 0;
    virtual int32_t GetStyle() const = 0;
    virtual void Assign(const ITKFont* other) = 0;
    virtual void* GetData() const = 0;
};

class TFont : public ITKFont
{
public:
    TFont() = default;
    ~TFont() override;
    TFont(const TFont&) = delete;
    TFont& operator=(const TFont&) = delete;

    int32_t GetHandle() const override { return m_handle; }
    void SetHandle(int32_t handle) override { m_handle = handle; }
    const char* GetName() const override { return m_name; }
    // Keeps a copy of the text (none for null).
    void SetName(const char* name) override;
    int32_t GetSize() const override { return m_size; }
    void SetSize(int32_t size) override { m_size = size; }
    void SetStyle(int32_t style) override { m_style = style; }
    int32_t GetStyle() const override { return m_style; }
    // Handle, a copy of the name, size, style and the data pointer of the other font.
    void Assign(const ITKFont* other) override;
    void* GetData() const override { return m_data; }

private:
    int32_t m_handle = 0;
    char* m_name = nullptr;
    int32_t m_size = 0;
    int32_t m_style = 0;
    void* m_data = nullptr; // not owned
};

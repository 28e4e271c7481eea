// The two callback objects through which Steam reports to the runner's handler classes: a CCallback stays registered
// for one callback id while its module lives; a CCallResult waits for the result of one asynchronous call at a time.
#pragma once

#include "Files/Steam/Steam_Library.h"

template <class T, class P> class CCallback final : public CCallbackBase
{
public:
    using Func = void (T::*)(P*);

    CCallback(T* owner, Func func) : m_pOwner(owner), m_Func(func)
    {
        m_iCallback = P::k_iCallback;
        g_SteamAPI.RegisterCallback(this, P::k_iCallback);
    }
    ~CCallback()
    {
        if ((m_nCallbackFlags & k_ECallbackFlagsRegistered) != 0) g_SteamAPI.UnregisterCallback(this);
    }
    CCallback(const CCallback&) = delete;
    CCallback& operator=(const CCallback&) = delete;

    void Run(void* param) override { (m_pOwner->*m_Func)(static_cast<P*>(param)); }
    void Run(void* param, bool, SteamAPICall_t) override { Run(param); }
    int GetCallbackSizeBytes() override { return sizeof(P); }

private:
    T* m_pOwner;
    Func m_Func;
};

template <class T, class P> class CCallResult final : public CCallbackBase
{
public:
    using Func = void (T::*)(P*, bool);

    CCallResult() { m_iCallback = P::k_iCallback; }
    ~CCallResult() { Cancel(); }
    CCallResult(const CCallResult&) = delete;
    CCallResult& operator=(const CCallResult&) = delete;

    // Waits for the call's result instead of the one it waited for; a handle of 0 (a call Steam refused) registers
    // nothing.
    void Set(SteamAPICall_t call, T* owner, Func func)
    {
        if (m_hAPICall != k_uAPICallInvalid) g_SteamAPI.UnregisterCallResult(this, m_hAPICall);
        m_hAPICall = call;
        m_pOwner = owner;
        m_Func = func;
        if (call != k_uAPICallInvalid) g_SteamAPI.RegisterCallResult(this, call);
    }
    bool IsActive() const { return m_hAPICall != k_uAPICallInvalid; }
    void Cancel()
    {
        if (m_hAPICall == k_uAPICallInvalid) return;
        g_SteamAPI.UnregisterCallResult(this, m_hAPICall);
        m_hAPICall = k_uAPICallInvalid;
    }

    // The owner's function may delete this object: nothing is touched after it is called.
    void Run(void* param) override
    {
        m_hAPICall = k_uAPICallInvalid;
        (m_pOwner->*m_Func)(static_cast<P*>(param), false);
    }
    void Run(void* param, bool ioFailure, SteamAPICall_t call) override
    {
        if (call != m_hAPICall) return;
        m_hAPICall = k_uAPICallInvalid;
        (m_pOwner->*m_Func)(static_cast<P*>(param), ioFailure);
    }
    int GetCallbackSizeBytes() override { return sizeof(P); }

private:
    SteamAPICall_t m_hAPICall = k_uAPICallInvalid;
    T* m_pOwner = nullptr;
    Func m_Func = nullptr;
};

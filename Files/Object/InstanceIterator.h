#pragma once
// Turns an instance target (self, other, all, an object index or an instance id) into a sequence of instances for
// with, other-instance variable access and the instance built-ins.
#include <cstdint>

class CInstance;
class CObject;
struct SInstanceNode;

constexpr int INSTANCE_TARGET_SELF = -1;
constexpr int INSTANCE_TARGET_OTHER = -2;
constexpr int INSTANCE_TARGET_ALL = -3;
constexpr int INSTANCE_ID_FIRST = 100000;

class CInstanceIterator
{
public:
    CInstanceIterator(int target, CInstance* self, CInstance* other, bool includeDeactivated);
    void Init(int target, CInstance* self, CInstance* other, bool includeDeactivated);
    // The current instance, or null at the end.
    CInstance* Get();
    void Next();

private:
    enum EState : int32_t
    {
        kAll = -2,
        kSingle = -1,
        kObjectList = 0,
        kObjectChange = 1,
        kActivation = 2,
        kDeactivated = 3,
        kDone = 4,
    };
    // Moves on from the current position of a pending or deactivated list to the next matching instance, changing
    // state when a list is exhausted.
    void Settle();

    SInstanceNode* m_pNode = nullptr;
    CInstance* m_pActive = nullptr;
    CInstance* m_pDeactivated = nullptr;
    CObject* m_pObject = nullptr;
    CInstance* m_pSingle = nullptr;
    int32_t m_target = 0;
    int32_t m_state = kDone;
    int32_t m_listIndex = 0;
    bool m_bIncludeDeactivated = false;
};

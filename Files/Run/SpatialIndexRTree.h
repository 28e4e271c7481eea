// R-tree of integer rectangles with the quadratic split, used to find the instances whose collision boxes meet a
// rectangle or a segment. Nodes come from a pool of blocks that is returned only when the tree is destroyed, so
// insertions and removals never allocate per node.
#pragma once
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

template <class DATATYPE, class ELEMTYPE, class ELEMTYPEREAL, int TMAXNODES, int TMINNODES> class RTree
{
    static_assert(TMAXNODES > TMINNODES && TMINNODES > 0);

public:
    // Inclusive bounds.
    struct Rect
    {
        ELEMTYPE minX, minY, maxX, maxY;
    };
    // Answers false to stop the search.
    using Visitor = bool (*)(DATATYPE data, void* context);

    static constexpr int NODES_PER_BLOCK = 1024;

    struct Node;
    struct Branch
    {
        Rect rect;
        Node* child;
        DATATYPE data;
    };
    struct Node
    {
        int count;
        int level; // 0 for a leaf
        Branch branch[TMAXNODES];
    };

    RTree() { m_pRoot = AllocNode(0); }
    virtual ~RTree()
    {
        for (int i = 0; i < m_numBlocks; ++i)
            MemoryManager::Free(m_ppBlocks[i]);
        MemoryManager::Free(m_ppBlocks);
    }
    RTree(const RTree&) = delete;
    RTree& operator=(const RTree&) = delete;

    void Insert(const Rect& rect, DATATYPE data)
    {
        Branch branch{};
        branch.rect = rect;
        branch.data = data;
        InsertBranch(branch, 0);
    }

    // Removes the entry of data (pointer equality) found under rect; when none is found there, the whole tree is
    // searched once more. False when the entry was not in the tree.
    bool Remove(const Rect& rect, DATATYPE data)
    {
        if (RemoveRect(rect, data)) return true;
        if (m_pRoot->count == 0) return false;
        return RemoveRect(NodeCover(m_pRoot), data);
    }

    // Depth-first in branch order; count (when given) grows by one per overlapping leaf entry. False when the
    // visitor stopped the search.
    bool Search(const Rect& rect, int* count, Visitor visitor, void* context) const
    {
        int n = 0;
        const bool done = SearchRec(m_pRoot, rect, &n, visitor, context);
        if (count != nullptr) *count += n;
        return done;
    }

    // The same walk for the segment from (x, y) to (x + w, y + h), w >= 0. The test per rectangle accepts a superset
    // of the rectangles the segment crosses; the caller decides each hit exactly.
    bool SearchSegment(float x, float y, float w, float h, int* count, Visitor visitor, void* context) const
    {
        int n = 0;
        const bool done = SearchSegmentRec(m_pRoot, x, y, w, h, &n, visitor, context);
        if (count != nullptr) *count += n;
        return done;
    }

    // Height of the tree: the level of its root node.
    int RootLevel() const { return m_pRoot->level; }
    const Node* Root() const { return m_pRoot; }

    static bool Overlap(const Rect& a, const Rect& b)
    {
        return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
    }
    static ELEMTYPEREAL Area(const Rect& r)
    {
        return static_cast<ELEMTYPEREAL>(r.maxX - r.minX) * static_cast<ELEMTYPEREAL>(r.maxY - r.minY);
    }
    static Rect Combine(const Rect& a, const Rect& b)
    {
        return {std::min(a.minX, b.minX), std::min(a.minY, b.minY), std::max(a.maxX, b.maxX), std::max(a.maxY, b.maxY)};
    }
    // Whether the segment's bounding range meets the rectangle. The instance's line test first rejects on exactly
    // this range and then clips the segment to the box columns with its own slope, so every rectangle it can accept
    // passes here; a tighter clip with the true slope would reject boxes that the line test accepts.
    static bool SegmentOverlap(float x, float y, float w, float h, const Rect& r)
    {
        if (x >= static_cast<float>(r.maxX) + 1.0f || x + w < static_cast<float>(r.minX)) return false;
        return !(std::min(y, y + h) >= static_cast<float>(r.maxY) + 1.0f ||
                 std::max(y, y + h) < static_cast<float>(r.minY));
    }

private:
    // Partition of the branches of a full node and the one that did not fit.
    struct SPartition
    {
        Branch branch[TMAXNODES + 1];
        int group[TMAXNODES + 1];
        int count[2];
        Rect cover[2];
        ELEMTYPEREAL area[2];
    };

    Node* AllocNode(int level)
    {
        Node* node;
        if (m_pFree != nullptr)
        {
            node = m_pFree;
            std::memcpy(&m_pFree, node, sizeof(Node*));
        }
        else
        {
            if (m_ppBlocks == nullptr || m_usedInLastBlock == NODES_PER_BLOCK)
            {
                const int blocks = m_ppBlocks == nullptr ? 0 : m_numBlocks;
                MemoryManager::Resize(m_ppBlocks, sizeof(Node*) * (blocks + 1), __FILE__, __LINE__);
                Node* block = static_cast<Node*>(TK_ALLOC_CLEAR(sizeof(Node) * NODES_PER_BLOCK));
                if (m_ppBlocks == nullptr || block == nullptr)
                {
                    ErrorConsole->Output("Out of memory in the spatial index\n");
                    std::abort();
                }
                m_ppBlocks[blocks] = block;
                m_numBlocks = blocks + 1;
                m_usedInLastBlock = 0;
            }
            node = m_ppBlocks[m_numBlocks - 1] + m_usedInLastBlock++;
        }
        node->count = 0;
        node->level = level;
        return node;
    }
    void FreeNode(Node* node)
    {
        std::memcpy(node, &m_pFree, sizeof(Node*));
        m_pFree = node;
    }

    static Rect NodeCover(const Node* node)
    {
        Rect r = node->branch[0].rect;
        for (int i = 1; i < node->count; ++i)
            r = Combine(r, node->branch[i].rect);
        return r;
    }

    // Least area growth, then least area, then the first.
    static int PickBranch(const Rect& rect, const Node* node)
    {
        int best = 0;
        ELEMTYPEREAL bestIncrease = 0, bestArea = 0;
        for (int i = 0; i < node->count; ++i)
        {
            const ELEMTYPEREAL area = Area(node->branch[i].rect);
            const ELEMTYPEREAL increase = Area(Combine(rect, node->branch[i].rect)) - area;
            if (i == 0 || increase < bestIncrease || (increase == bestIncrease && area < bestArea))
            {
                best = i;
                bestIncrease = increase;
                bestArea = area;
            }
        }
        return best;
    }

    void InsertBranch(const Branch& branch, int level)
    {
        Node* newNode = nullptr;
        if (InsertRec(branch, m_pRoot, &newNode, level))
        {
            Node* root = AllocNode(m_pRoot->level + 1);
            root->branch[0] = Branch{NodeCover(m_pRoot), m_pRoot, DATATYPE{}};
            root->branch[1] = Branch{NodeCover(newNode), newNode, DATATYPE{}};
            root->count = 2;
            m_pRoot = root;
        }
    }

    // True when node was split; the new sibling goes to *newNode.
    bool InsertRec(const Branch& branch, Node* node, Node** newNode, int level)
    {
        if (node->level > level)
        {
            const int i = PickBranch(branch.rect, node);
            Node* other = nullptr;
            const bool split = InsertRec(branch, node->branch[i].child, &other, level);
            node->branch[i].rect = NodeCover(node->branch[i].child);
            if (!split) return false;
            return AddBranch(Branch{NodeCover(other), other, DATATYPE{}}, node, newNode);
        }
        return AddBranch(branch, node, newNode);
    }

    bool AddBranch(const Branch& branch, Node* node, Node** newNode)
    {
        if (node->count < TMAXNODES)
        {
            node->branch[node->count++] = branch;
            return false;
        }
        SplitNode(node, branch, newNode);
        return true;
    }

    void SplitNode(Node* node, const Branch& extra, Node** newNode)
    {
        constexpr int total = TMAXNODES + 1;
        SPartition p;
        for (int i = 0; i < TMAXNODES; ++i)
            p.branch[i] = node->branch[i];
        p.branch[TMAXNODES] = extra;
        Rect all = p.branch[0].rect;
        for (int i = 1; i < total; ++i)
            all = Combine(all, p.branch[i].rect);

        ELEMTYPEREAL areas[total];
        for (int i = 0; i < total; ++i)
        {
            p.group[i] = -1;
            areas[i] = Area(p.branch[i].rect);
        }
        p.count[0] = p.count[1] = 0;
        ELEMTYPEREAL worst = -Area(all) - 1;
        int seed0 = 0, seed1 = 1;
        for (int i = 0; i < total - 1; ++i)
            for (int j = i + 1; j < total; ++j)
            {
                const ELEMTYPEREAL waste = Area(Combine(p.branch[i].rect, p.branch[j].rect)) - areas[i] - areas[j];
                if (waste > worst)
                {
                    worst = waste;
                    seed0 = i;
                    seed1 = j;
                }
            }
        Classify(p, seed0, 0);
        Classify(p, seed1, 1);

        while (p.count[0] + p.count[1] < total && p.count[0] < total - TMINNODES && p.count[1] < total - TMINNODES)
        {
            ELEMTYPEREAL biggest = -1;
            int chosen = 0, chosenGroup = 0;
            for (int i = 0; i < total; ++i)
            {
                if (p.group[i] != -1) continue;
                const ELEMTYPEREAL growth0 = Area(Combine(p.branch[i].rect, p.cover[0])) - p.area[0];
                const ELEMTYPEREAL growth1 = Area(Combine(p.branch[i].rect, p.cover[1])) - p.area[1];
                ELEMTYPEREAL diff = growth1 - growth0;
                int group = 0;
                if (diff < 0)
                {
                    group = 1;
                    diff = -diff;
                }
                if (diff > biggest)
                {
                    biggest = diff;
                    chosen = i;
                    chosenGroup = group;
                }
                else if (diff == biggest && p.count[group] < p.count[chosenGroup])
                {
                    chosen = i;
                    chosenGroup = group;
                }
            }
            Classify(p, chosen, chosenGroup);
        }
        if (p.count[0] + p.count[1] < total)
        {
            const int group = p.count[0] >= total - TMINNODES ? 1 : 0;
            for (int i = 0; i < total; ++i)
                if (p.group[i] == -1) Classify(p, i, group);
        }

        const int level = node->level;
        *newNode = AllocNode(level);
        node->count = 0;
        for (int i = 0; i < total; ++i)
        {
            Node* target = p.group[i] == 0 ? node : *newNode;
            target->branch[target->count++] = p.branch[i];
        }
    }

    static void Classify(SPartition& p, int i, int group)
    {
        p.group[i] = group;
        p.cover[group] = p.count[group] == 0 ? p.branch[i].rect : Combine(p.branch[i].rect, p.cover[group]);
        p.area[group] = Area(p.cover[group]);
        ++p.count[group];
    }

    static void DisconnectBranch(Node* node, int i) { node->branch[i] = node->branch[--node->count]; }

    // True when the entry was found and removed.
    bool RemoveRect(const Rect& rect, DATATYPE data)
    {
        Node* reinsert = nullptr; // nodes set aside, linked through their first branch's child
        if (!RemoveRec(rect, data, m_pRoot, &reinsert)) return false;
        while (reinsert != nullptr)
        {
            Node* node = reinsert;
            reinsert = node->branch[TMAXNODES - 1].child;
            for (int i = 0; i < node->count; ++i)
                InsertBranch(node->branch[i], node->level);
            FreeNode(node);
        }
        if (m_pRoot->level > 0 && m_pRoot->count == 1)
        {
            Node* old = m_pRoot;
            m_pRoot = old->branch[0].child;
            FreeNode(old);
        }
        return true;
    }

    bool RemoveRec(const Rect& rect, DATATYPE data, Node* node, Node** reinsert)
    {
        if (node->level > 0)
        {
            for (int i = 0; i < node->count; ++i)
            {
                if (!Overlap(rect, node->branch[i].rect)) continue;
                Node* child = node->branch[i].child;
                if (!RemoveRec(rect, data, child, reinsert)) continue;
                if (child->count >= TMINNODES)
                    node->branch[i].rect = NodeCover(child);
                else
                {
                    // A node under the minimum holds at most TMINNODES - 1 branches, so its last slot is free to
                    // link the set-aside list.
                    child->branch[TMAXNODES - 1].child = *reinsert;
                    *reinsert = child;
                    DisconnectBranch(node, i);
                }
                return true;
            }
            return false;
        }
        for (int i = 0; i < node->count; ++i)
            if (node->branch[i].data == data)
            {
                DisconnectBranch(node, i);
                return true;
            }
        return false;
    }

    static bool SearchRec(const Node* node, const Rect& rect, int* count, Visitor visitor, void* context)
    {
        for (int i = 0; i < node->count; ++i)
        {
            if (!Overlap(rect, node->branch[i].rect)) continue;
            if (node->level > 0)
            {
                if (!SearchRec(node->branch[i].child, rect, count, visitor, context)) return false;
            }
            else
            {
                ++*count;
                if (visitor != nullptr && !visitor(node->branch[i].data, context)) return false;
            }
        }
        return true;
    }

    static bool SearchSegmentRec(const Node* node, float x, float y, float w, float h, int* count, Visitor visitor,
                                 void* context)
    {
        for (int i = 0; i < node->count; ++i)
        {
            if (!SegmentOverlap(x, y, w, h, node->branch[i].rect)) continue;
            if (node->level > 0)
            {
                if (!SearchSegmentRec(node->branch[i].child, x, y, w, h, count, visitor, context)) return false;
            }
            else
            {
                ++*count;
                if (visitor != nullptr && !visitor(node->branch[i].data, context)) return false;
            }
        }
        return true;
    }

    Node** m_ppBlocks = nullptr;
    int m_numBlocks = 0;
    int m_usedInLastBlock = 0;
    Node* m_pFree = nullptr;
    Node* m_pRoot = nullptr;
};

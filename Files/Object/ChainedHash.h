#pragma once
// Chained hash table from a signed 32-bit key to a pointer: a power-of-two number of buckets, each a doubly linked
// {head, tail} chain of nodes, new nodes appended at the tail. The table does not own the values. Its nodes come from
// blocks the table keeps (the free ones linked through their next field), so that filling it with thousands of keys,
// as a room's instances do, takes no heap allocation apiece.
#include <cstdint>

template <typename T> class CHash
{
public:
    struct Node
    {
        Node* prev;
        Node* next;
        int32_t key;
        T* value;
    };
    struct Bucket
    {
        Node* head;
        Node* tail;
    };

    // bucketCount must be a power of two.
    explicit CHash(int bucketCount) : m_mask(bucketCount - 1), m_buckets(new Bucket[bucketCount]()) {}
    ~CHash()
    {
        Clear();
        delete[] m_buckets;
        while (m_blocks != nullptr)
        {
            Node* next = m_blocks->next;
            delete[] m_blocks;
            m_blocks = next;
        }
    }
    CHash(const CHash&) = delete;
    CHash& operator=(const CHash&) = delete;

    void Insert(int32_t key, T* value)
    {
        Bucket& b = m_buckets[key & m_mask];
        Node* node = NewNode();
        *node = {b.tail, nullptr, key, value};
        if (b.tail != nullptr)
            b.tail->next = node;
        else
            b.head = node;
        b.tail = node;
        ++m_count;
    }

    T* Find(int32_t key) const
    {
        for (Node* n = m_buckets[key & m_mask].head; n != nullptr; n = n->next)
            if (n->key == key) return n->value;
        return nullptr;
    }

    // Removes the first node with the key; false when there is none.
    bool Delete(int32_t key)
    {
        Bucket& b = m_buckets[key & m_mask];
        for (Node* n = b.head; n != nullptr; n = n->next)
            if (n->key == key)
            {
                Unlink(b, n);
                return true;
            }
        return false;
    }

    // Removes the node holding exactly this key and value; false when there is none.
    bool DeleteValue(int32_t key, const T* value)
    {
        Bucket& b = m_buckets[key & m_mask];
        for (Node* n = b.head; n != nullptr; n = n->next)
            if (n->key == key && n->value == value)
            {
                Unlink(b, n);
                return true;
            }
        return false;
    }

    void Clear()
    {
        for (int i = 0; i <= m_mask; ++i)
        {
            Node* n = m_buckets[i].head;
            while (n != nullptr)
            {
                Node* next = n->next;
                FreeNode(n);
                n = next;
            }
            m_buckets[i] = {nullptr, nullptr};
        }
        m_count = 0;
    }

    // Visits every node in table order (bucket by bucket, each chain from head to tail). The visitor may delete the
    // node it is given.
    template <typename F> void ForEach(F visit) const
    {
        for (int i = 0; i <= m_mask; ++i)
            for (Node* n = m_buckets[i].head; n != nullptr;)
            {
                Node* next = n->next;
                visit(n->key, n->value);
                n = next;
            }
    }

    int Count() const { return m_count; }
    int BucketCount() const { return m_mask + 1; }
    const Bucket& BucketAt(int i) const { return m_buckets[i]; }

private:
    void Unlink(Bucket& b, Node* n)
    {
        if (n->prev != nullptr)
            n->prev->next = n->next;
        else
            b.head = n->next;
        if (n->next != nullptr)
            n->next->prev = n->prev;
        else
            b.tail = n->prev;
        FreeNode(n);
        --m_count;
    }

    // Blocks grow from a few nodes to this many (after the node that links the blocks), so a small table stays small.
    static constexpr int kMaxBlockNodes = 256;

    Node* NewNode()
    {
        if (m_free == nullptr)
        {
            Node* block = new Node[m_blockNodes + 1];
            block[0].next = m_blocks;
            m_blocks = block;
            for (int i = 1; i <= m_blockNodes; ++i)
                FreeNode(&block[i]);
            if (m_blockNodes < kMaxBlockNodes) m_blockNodes *= 2;
        }
        Node* node = m_free;
        m_free = node->next;
        return node;
    }

    void FreeNode(Node* node)
    {
        node->next = m_free;
        m_free = node;
    }

    int m_mask;
    Bucket* m_buckets;
    int m_count = 0;
    Node* m_blocks = nullptr; // newest first, linked through the first node's next
    Node* m_free = nullptr;
    int m_blockNodes = 4; // the size of the next block
};

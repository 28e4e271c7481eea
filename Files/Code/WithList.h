#pragma once

class CInstance;
struct CWithList;

// The link node every instance carries for the with collection list.
struct SWithLinkNode
{
    SWithLinkNode* next;
    SWithLinkNode* prev;
    CWithList* list; // the list the node is in, or null
};

// Circular doubly linked list of instances with a sentinel, threaded through the instances' link nodes.
struct CWithList
{
    SWithLinkNode sentinel;

    // Links the instance at the end, first unlinking it when it is already in this list.
    void Append(CInstance* instance);
    int Count() const;
    // Prints whether the list holds n instances to the debug console; stops the program when it does not.
    void CheckInstances(int n) const;
    // Moves every instance into out (which holds Count() pointers) in list order and empties the list; each node is
    // reset to point to itself. Returns the number of instances.
    int Drain(CInstance** out);
};

// Position of the link node inside CInstance, taken from the record's layout.
extern const int g_WithLinkNodeOffset;
// The process-wide with collection list, empty at start.
extern CWithList g_WithList;

SWithLinkNode* WithList_NodeOf(CInstance* instance);
CInstance* WithList_InstanceOf(SWithLinkNode* node);

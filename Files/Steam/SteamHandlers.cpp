/*
 * Tracks living handlers, added by the constructor and erased by the destructor, so that a whole
 * group can be deleted.
 */
#include "Files/Steam/SteamHandlers.h"

#include <algorithm>
#include <vector>

namespace
{
std::vector<CSteamPendingHandler*>& Live()
{
    // Never freed, so handlers can still leave the list during static destruction.
    static auto* live = new std::vector<CSteamPendingHandler*>;
    return *live;
}
} // namespace

CSteamPendingHandler::CSteamPendingHandler(ESteamHandlerGroup group) : m_group(group)
{
    Live().push_back(this);
}

CSteamPendingHandler::~CSteamPendingHandler()
{
    std::erase(Live(), this);
}

void CSteamPendingHandler::DeleteGroup(ESteamHandlerGroup group)
{
    // Copied first, because each delete erases from Live() and would upset a loop over it.
    std::vector<CSteamPendingHandler*> doomed;
    for (CSteamPendingHandler* handler : Live())
        if (handler->m_group == group) doomed.push_back(handler);
    for (CSteamPendingHandler* handler : doomed)
        delete handler;
}

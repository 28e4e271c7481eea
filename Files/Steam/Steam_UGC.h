// Steam workshop items: creating and updating items, subscriptions, content downloads, install and download state,
// item details and queries, and Steam's notices about this app's items. Asynchronous outcomes reach the scripts as
// Steam events whose "id" is the request id the built-in answered. Each back end expects Steam to be initialised.
#pragma once

#include <cstdint>
#include <vector>

void Steam_UGC_Init();
void Steam_UGC_Shutdown();
// Makes an installed item's folder readable to the file built-ins (never writable).
void Steam_UGC_WhitelistItem(uint64_t item);

// Request ids; steam_ugc_download answers -1 when the destination leaves the save area.
int32_t Steam_UGC_Download(uint64_t content, const char* destination);
int32_t Steam_UGC_CreateItem(uint32_t consumerApp, int32_t fileType);
int32_t Steam_UGC_SubmitItemUpdate(uint64_t update, const char* changeNote);
int32_t Steam_UGC_SubscribeItem(uint64_t item);
int32_t Steam_UGC_UnsubscribeItem(uint64_t item);
int32_t Steam_UGC_RequestItemDetails(uint64_t item, int32_t maxAgeSeconds);
int32_t Steam_UGC_SendQuery(uint64_t query);

uint64_t Steam_UGC_StartItemUpdate(uint32_t app, uint64_t item);
int Steam_UGC_SetItemTitle(uint64_t update, const char* title);
int Steam_UGC_SetItemDescription(uint64_t update, const char* description);
int Steam_UGC_SetItemVisibility(uint64_t update, int32_t visibility);
int Steam_UGC_SetItemTags(uint64_t update, const std::vector<const char*>& tags);
int Steam_UGC_SetItemContent(uint64_t update, const char* folder);
int Steam_UGC_SetItemPreview(uint64_t update, const char* file);
int Steam_UGC_GetItemUpdateProgress(uint64_t update, int32_t map);
int32_t Steam_UGC_NumSubscribedItems();
int32_t Steam_UGC_GetSubscribedItems(int32_t list);
int Steam_UGC_GetItemInstallInfo(uint64_t item, int32_t map);
int Steam_UGC_GetItemUpdateInfo(uint64_t item, int32_t map);

uint64_t Steam_UGC_CreateQueryUser(int32_t listType, int32_t matchingType, int32_t sortOrder, int32_t page);
uint64_t Steam_UGC_CreateQueryUserEx(int32_t listType, int32_t matchingType, int32_t sortOrder, int32_t page,
                                     uint32_t account, uint32_t creatorApp, uint32_t consumerApp);
uint64_t Steam_UGC_CreateQueryAll(int32_t queryType, int32_t matchingType, int32_t page);
uint64_t Steam_UGC_CreateQueryAllEx(int32_t queryType, int32_t matchingType, int32_t page, uint32_t creatorApp,
                                    uint32_t consumerApp);
int Steam_UGC_QuerySetCloudFilenameFilter(uint64_t query, const char* name);
int Steam_UGC_QuerySetMatchAnyTag(uint64_t query, int32_t flag);
int Steam_UGC_QuerySetSearchText(uint64_t query, const char* text);
int Steam_UGC_QuerySetRankedByTrendDays(uint64_t query, int32_t days);
int Steam_UGC_QueryAddRequiredTag(uint64_t query, const char* tag);
int Steam_UGC_QueryAddExcludedTag(uint64_t query, const char* tag);
int Steam_UGC_QuerySetReturnLongDescription(uint64_t query, int32_t flag);
int Steam_UGC_QuerySetReturnTotalOnly(uint64_t query, int32_t flag);
int Steam_UGC_QuerySetAllowCachedResponse(uint64_t query, int32_t maxAgeSeconds);

// The contents of the workshop's asynchronous events and item details maps, in the order their keys are written.
// Results after an I/O failure report "result" 0.
#pragma once

#include "Files/Steam/SteamEventFields.h"
#include "Files/Steam/SteamInterfaces.h"

#include <string>

CSteamEventFields Steam_UGC_DetailsFields(const SteamUGCDetails_t& details);
CSteamEventFields Steam_UGC_DownloadFields(int32_t id, const RemoteStorageDownloadUGCResult_t& result, bool ioFailure,
                                           const std::string& destination);
CSteamEventFields Steam_UGC_CreateItemFields(int32_t id, const CreateItemResult_t& result, bool ioFailure);
CSteamEventFields Steam_UGC_UpdateItemFields(int32_t id, const SubmitItemUpdateResult_t& result, bool ioFailure);
CSteamEventFields Steam_UGC_SubscribeFields(int32_t id, const RemoteStorageSubscribePublishedFileResult_t& result,
                                            bool ioFailure);
CSteamEventFields Steam_UGC_UnsubscribeFields(int32_t id, const RemoteStorageUnsubscribePublishedFileResult_t& result,
                                              bool ioFailure);
// The details keys follow only for a result of 1.
CSteamEventFields Steam_UGC_ItemDetailsFields(int32_t id, const SteamUGCRequestUGCDetailsResult_t& result,
                                              bool ioFailure);
// The keys before "results_list", which the query's event adds last when results came back.
CSteamEventFields Steam_UGC_QueryFields(int32_t id, const SteamUGCQueryCompleted_t& result, bool ioFailure);
// The subscribed, unsubscribed and installed notices.
CSteamEventFields Steam_UGC_NoticeFields(const char* type, PublishedFileId_t item);

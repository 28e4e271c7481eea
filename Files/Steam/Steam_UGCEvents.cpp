/*
 * Turns Steam's workshop result structures into ordered key and value lists for script events and
 * item details maps. Each builder for a call result starts from Head, which writes the shared
 * keys, and then adds keys from its own structure. The item details event can also append the full
 * set from Steam_UGC_DetailsFields, while notices skip Head because they answer no request.
 * Nothing here keeps state: the request id, the I/O failure flag and the download destination come
 * from the caller.
 */
#include "Files/Steam/Steam_UGCEvents.h"

#include <cstring>

namespace
{
// Texts of Steam's structures need not end within their fields.
template <size_t N> std::string Field(const char (&text)[N])
{
    // strnlen stops at the field's size, so a full field without a terminator is copied whole and
    // not read past: a char[4] filled with abcd gives four characters, one holding ab and a zero
    // gives two.
    return std::string(text, strnlen(text, N));
}

double Flag(bool value)
{
    return value ? 1.0 : 0.0;
}

// Every call result's event starts with the request id, the event type and the result.
CSteamEventFields Head(int32_t id, const char* type, bool ioFailure, int32_t result)
{
    CSteamEventFields fields;
    // After an I/O failure the structure's own result is ignored. The 0 written instead differs
    // from k_EResultOK, which is 1, so a script testing for success sees a failure.
    fields.Real("id", id).Text("event_type", type).Real("result", ioFailure ? 0 : result);
    return fields;
}
} // namespace

CSteamEventFields Steam_UGC_DetailsFields(const SteamUGCDetails_t& d)
{
    CSteamEventFields fields;
    // Ids and handles are 64 bits wide and go through Int64, because a double holds every integer
    // exactly only up to 2^53. The cast keeps the bit pattern, so an all-ones handle arrives as
    // -1. The last key, account_id_owner, keeps just the low 32 bits of the owner's Steam id:
    // 76561197960265729 gives 1.
    fields.Int64("published_file_id", static_cast<int64_t>(d.m_nPublishedFileId))
        .Real("result", d.m_eResult)
        .Real("file_type", d.m_eFileType)
        .Real("creator_app_id", d.m_nCreatorAppID)
        .Real("consumer_app_id", d.m_nConsumerAppID)
        .Text("title", Field(d.m_rgchTitle))
        .Text("description", Field(d.m_rgchDescription))
        .Int64("steam_id_owner", static_cast<int64_t>(d.m_ulSteamIDOwner))
        .Real("time_created", d.m_rtimeCreated)
        .Real("time_updated", d.m_rtimeUpdated)
        .Real("time_added_to_user_list", d.m_rtimeAddedToUserList)
        .Real("visibility", d.m_eVisibility)
        .Real("banned", Flag(d.m_bBanned))
        .Real("accepted_for_use", Flag(d.m_bAcceptedForUse))
        .Real("tags_truncated", Flag(d.m_bTagsTruncated))
        .Text("tags", Field(d.m_rgchTags))
        .Int64("handle_file", static_cast<int64_t>(d.m_hFile))
        .Int64("handle_preview_file", static_cast<int64_t>(d.m_hPreviewFile))
        .Text("filename", Field(d.m_pchFileName))
        .Real("file_size", d.m_nFileSize)
        .Real("preview_file_size", d.m_nPreviewFileSize)
        .Text("url", Field(d.m_rgchURL))
        .Real("votes_up", d.m_unVotesUp)
        .Real("votes_down", d.m_unVotesDown)
        .Real("score", d.m_flScore)
        .Real("num_children", d.m_unNumChildren)
        .Real("account_id_owner", static_cast<uint32_t>(d.m_ulSteamIDOwner));
    return fields;
}

CSteamEventFields Steam_UGC_DownloadFields(int32_t id, const RemoteStorageDownloadUGCResult_t& r, bool ioFailure,
                                           const std::string& destination)
{
    // The destination is a separate parameter because Steam's result carries the file's original
    // name, not the place it was saved to.
    CSteamEventFields fields = Head(id, "ugc_download", ioFailure, r.m_eResult);
    fields.Text("original_filename", Field(r.m_pchFileName))
        .Text("dest_filename", destination)
        .Int64("ugc_handle", static_cast<int64_t>(r.m_hFile));
    return fields;
}

CSteamEventFields Steam_UGC_CreateItemFields(int32_t id, const CreateItemResult_t& r, bool ioFailure)
{
    CSteamEventFields fields = Head(id, "ugc_create_item", ioFailure, r.m_eResult);
    fields.Real("legal_agreement_required", Flag(r.m_bUserNeedsToAcceptWorkshopLegalAgreement))
        .Int64("published_file_id", static_cast<int64_t>(r.m_nPublishedFileId));
    return fields;
}

CSteamEventFields Steam_UGC_UpdateItemFields(int32_t id, const SubmitItemUpdateResult_t& r, bool ioFailure)
{
    CSteamEventFields fields = Head(id, "ugc_update_item", ioFailure, r.m_eResult);
    fields.Real("legal_agreement_required", Flag(r.m_bUserNeedsToAcceptWorkshopLegalAgreement));
    return fields;
}

CSteamEventFields Steam_UGC_SubscribeFields(int32_t id, const RemoteStorageSubscribePublishedFileResult_t& r,
                                            bool ioFailure)
{
    CSteamEventFields fields = Head(id, "ugc_subscribe_item", ioFailure, r.m_eResult);
    fields.Int64("published_file_id", static_cast<int64_t>(r.m_nPublishedFileId));
    return fields;
}

CSteamEventFields Steam_UGC_UnsubscribeFields(int32_t id, const RemoteStorageUnsubscribePublishedFileResult_t& r,
                                              bool ioFailure)
{
    CSteamEventFields fields = Head(id, "ugc_unsubscribe_item", ioFailure, r.m_eResult);
    fields.Int64("published_file_id", static_cast<int64_t>(r.m_nPublishedFileId));
    return fields;
}

CSteamEventFields Steam_UGC_ItemDetailsFields(int32_t id, const SteamUGCRequestUGCDetailsResult_t& r, bool ioFailure)
{
    // The I/O failure is folded in before the test below, so a k_EResultOK left in the structure
    // cannot add details after a failed call. Without success the event ends at cached_data.
    const int32_t result = ioFailure ? 0 : r.m_details.m_eResult;
    CSteamEventFields fields = Head(id, "ugc_item_details", ioFailure, result);
    fields.Real("cached_data", Flag(r.m_bCachedData));
    // The details' own "result" adds nothing: the map keeps the event's, written first.
    if (result == k_EResultOK) fields.Append(Steam_UGC_DetailsFields(r.m_details));
    return fields;
}

CSteamEventFields Steam_UGC_QueryFields(int32_t id, const SteamUGCQueryCompleted_t& r, bool ioFailure)
{
    CSteamEventFields fields = Head(id, "ugc_query", ioFailure, r.m_eResult);
    // num_results counts the items on this page and total_matching those on all pages, for example
    // 50 of 120.
    fields.Real("num_results", r.m_unNumResultsReturned)
        .Real("total_matching", r.m_unTotalMatchingResults)
        .Int64("ugc_query_handle", static_cast<int64_t>(r.m_handle))
        .Real("cached_data", Flag(r.m_bCachedData));
    return fields;
}

CSteamEventFields Steam_UGC_NoticeFields(const char* type, PublishedFileId_t item)
{
    CSteamEventFields fields;
    fields.Text("event_type", type).Int64("published_file_id", static_cast<int64_t>(item));
    return fields;
}

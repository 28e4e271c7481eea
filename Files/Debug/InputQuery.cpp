/*
 * Queues dialog requests, shows them one at a time from the oldest, and turns each answer into an
 * asynchronous dialog event. A dialog is also a request record: the shell's answer goes through
 * CompleteCurrent to InputQuery_Complete, which stores it and marks the record done under the HTTP
 * mutex. The asynchronous stage then calls DeliverAnswer, which builds the event's map, takes the
 * dialog off the queue and shows the next. InputQuery_AskQuestion bypasses the queue and blocks
 * until its panel closes.
 */
#include "Files/Debug/InputQuery.h"

#include "Files/Base/StringValue.h"
#include "Files/Support/Support_DS.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Shell/Shell.h"
#include "Platform/Mutex.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
DIALOG_REQ_CONTEXT* s_pDialogQueue = nullptr; // newest first
// The id of the shown dialog that still awaits its answer, or -1.
int s_CurrentId = -1;
int s_LastQuestionAnswer = 0;

DIALOG_REQ_CONTEXT* Oldest()
{
    DIALOG_REQ_CONTEXT* dialog = s_pDialogQueue;
    while (dialog != nullptr && dialog->m_pNextDialog != nullptr)
        dialog = dialog->m_pNextDialog;
    return dialog;
}

void ShowOldest()
{
    DIALOG_REQ_CONTEXT* dialog = Oldest();
    if (dialog == nullptr) return;
    // Set before the panel opens, because CompleteCurrent ignores an answer that arrives while no
    // id is current.
    s_CurrentId = dialog->m_id;
    switch (dialog->m_kind)
    {
        case DIALOG_TEXT_INPUT:
            Shell().Mac_ShowMessagePanel(dialog->m_pCaption, dialog->m_pMessage, dialog->m_pDefault);
            break;
        case DIALOG_QUESTION:
            Shell().Mac_ShowQuestionPanel(dialog->m_pMessage);
            break;
        case DIALOG_MESSAGE:
            Shell().Mac_ShowDialogMessage(dialog->m_pCaption, dialog->m_pMessage);
            break;
        case DIALOG_LOGIN:
            // For a login the caption field carries the user name and the message field the
            // password, as InputQuery_GetLogin queued them.
            Shell().Mac_ShowLoginPanel(dialog->m_pCaption, dialog->m_pMessage);
            break;
        default:
            break;
    }
}

void Unqueue(DIALOG_REQ_CONTEXT* dialog)
{
    // Walking the links rather than the dialogs lets the head be removed like the others. A dialog
    // that is not queued changes nothing, so the destructor may call this again after
    // DeliverAnswer has.
    for (DIALOG_REQ_CONTEXT** link = &s_pDialogQueue; *link != nullptr; link = &(*link)->m_pNextDialog)
    {
        if (*link == dialog)
        {
            *link = dialog->m_pNextDialog;
            dialog->m_pNextDialog = nullptr;
            return;
        }
    }
}

double LeadingNumber(const char* text)
{
    // Reads the number a text starts with: "12abc" gives 12, "abc" gives 0.
    return text != nullptr ? std::strtod(text, nullptr) : 0.0;
}

// The request's answer as the asynchronous stage delivers it.
int DeliverAnswer(HTTP_REQ_CONTEXT* record, void*, int32_t* mapId)
{
    auto* dialog = static_cast<DIALOG_REQ_CONTEXT*>(record);
    const int32_t length = record->m_pData != nullptr ? record->m_dataLength : 0;
    std::string text(reinterpret_cast<const char*>(record->m_pData != nullptr ? record->m_pData : (const uint8_t*)""),
                     static_cast<size_t>(length));
    // The stored length counts the terminator, so the text holds at least one zero when there is
    // data; this copy ends at the first.
    const std::string first = text.c_str();
    const double id = record->m_id, status = record->m_httpStatus;
    // Each map entry is given as key, text and number; a null text marks an entry whose value is
    // the number.
    const char* none = nullptr;
    switch (dialog->m_kind)
    {
        case DIALOG_TEXT_INPUT:
        case DIALOG_QUESTION:
            *mapId = DS_MapCreateFromPairs(4, "id", none, id, "result", first.c_str(), 0.0, "value", none,
                                           LeadingNumber(first.c_str()), "status", none, status);
            break;
        case DIALOG_MESSAGE:
            *mapId = DS_MapCreateFromPairs(2, "id", none, id, "status", none, status);
            break;
        case DIALOG_LOGIN:
        {
            const size_t zero = text.find('\0');
            // Stays in range even when the zero is the last character, since c_str() has its own
            // terminator behind it.
            const std::string password = zero != std::string::npos ? std::string(text.c_str() + zero + 1) : "";
            *mapId = DS_MapCreateFromPairs(4, "id", none, id, "username", first.c_str(), 0.0, "password",
                                           password.c_str(), 0.0, "status", none, status);
            break;
        }
        default:
            break;
    }
    // Must come before ShowOldest, which would otherwise find this same dialog again and show it
    // twice.
    Unqueue(dialog);
    ShowOldest();
    return ASYNC_EVENT_DIALOG;
}

int Enqueue(uint32_t kind, const char* caption, const char* message, const char* defaultText)
{
    GR_D3D_PrepareForMessage();
    auto* dialog = new DIALOG_REQ_CONTEXT(kind, caption, message, defaultText);
    // Taken before the new dialog is linked in. Behind another dialog it stays hidden until
    // DeliverAnswer has finished those before it, including one already answered but not yet
    // delivered.
    const bool wasEmpty = s_pDialogQueue == nullptr;
    dialog->m_pNextDialog = s_pDialogQueue;
    s_pDialogQueue = dialog;
    if (wasEmpty) ShowOldest();
    return dialog->m_id;
}

// Completes the current dialog and clears the current id.
void CompleteCurrent(int status, const char* text, int length = -1)
{
    if (s_CurrentId < 0) return;
    const int id = s_CurrentId;
    // Cleared before completing, so a second answer to the same dialog is dropped.
    s_CurrentId = -1;
    InputQuery_Complete(id, status, text, length);
}

} // namespace

// Keeps its own copies of the texts, which the destructor frees. DeliverAnswer is registered here,
// which is why it may cast its record to this type.
DIALOG_REQ_CONTEXT::DIALOG_REQ_CONTEXT(uint32_t kind, const char* caption, const char* message, const char* defaultText)
    : HTTP_REQ_CONTEXT(nullptr, 0, DeliverAnswer, nullptr, nullptr, true), m_pCaption(String_Dup(caption)),
      m_pMessage(String_Dup(message)), m_pDefault(String_Dup(defaultText)), m_kind(kind)
{
}

DIALOG_REQ_CONTEXT::~DIALOG_REQ_CONTEXT()
{
    TK_FREE(m_pCaption);
    TK_FREE(m_pMessage);
    TK_FREE(m_pDefault);
    // A request destroyed before its answer was delivered (shutdown) leaves the queue.
    Unqueue(this);
}

int InputQuery_ShowMessage(const char* caption, const char* message)
{
    return Enqueue(DIALOG_MESSAGE, caption, message, nullptr);
}

// The caption is stored, but ShowOldest passes only the message to the question panel.
int InputQuery_ShowQuestion(const char* caption, const char* message)
{
    return Enqueue(DIALOG_QUESTION, caption, message, nullptr);
}

int InputQuery_GetString(const char* caption, const char* prompt, const char* defaultText)
{
    return Enqueue(DIALOG_TEXT_INPUT, caption, prompt, defaultText);
}

int InputQuery_GetLogin(const char* userName, const char* password)
{
    return Enqueue(DIALOG_LOGIN, userName, password, nullptr);
}

void InputQuery_Complete(int id, int status, const char* text, int length)
{
    // Held from the search to the last write, so the record is found and filled in one step. An id
    // that is not in the queue is ignored.
    Mutex* mutex = LoadSave_GetHttpMutex();
    mutex->Lock();
    for (HTTP_REQ_CONTEXT* record = AsyncEventQueue; record != nullptr; record = record->m_pNext)
    {
        if (record->m_id != id) continue;
        const char* bytes = text != nullptr ? text : "";
        // One byte more for the terminator, which the stored length includes: "OK" is kept as 3
        // bytes. A negative length means the text is measured up to its first zero.
        const int32_t size = (length >= 0 ? length : static_cast<int32_t>(std::strlen(bytes))) + 1;
        TK_FREE(record->m_pData);
        record->m_pData = static_cast<uint8_t*>(TK_ALLOC(static_cast<size_t>(size)));
        std::memcpy(record->m_pData, bytes, static_cast<size_t>(size - 1));
        record->m_pData[size - 1] = 0;
        record->m_dataCapacity = size;
        record->m_dataLength = size;
        record->m_httpStatus = status;
        record->m_status = HTTP_STATE_DONE;
        break;
    }
    mutex->Unlock();
}

void InputQuery_AnswerString(const char* text)
{
    const char* answer = text != nullptr ? text : "";
    // An empty or null text gives status 0, so a cancelled input and an empty one look the same to
    // the game.
    CompleteCurrent(answer[0] != 0 ? 1 : 0, answer);
}

void InputQuery_AnswerQuestion(int yes)
{
    // Kept apart from the queue for InputQuery_AskQuestion, whose question has no request record
    // to hold the answer.
    s_LastQuestionAnswer = yes != 0 ? 1 : 0;
    CompleteCurrent(s_LastQuestionAnswer, s_LastQuestionAnswer != 0 ? "1" : "0");
}

void InputQuery_AnswerMessage()
{
    // The text does not reach the game: for a message, DeliverAnswer passes on only the id and the
    // status.
    CompleteCurrent(1, "OK");
}

void InputQuery_AnswerLogin(bool ok, const char* userName, const char* password)
{
    // The user name and the password travel as one block, a terminator between them; they are never logged.
    std::string block = ok && userName != nullptr ? userName : "";
    block.push_back('\0');
    block += ok && password != nullptr ? password : "";
    // The length is given because measuring would stop after the user name. "ann" and "key" make 7
    // bytes, stored as 8; DeliverAnswer finds the zero at 3 and reads the password from 4. A
    // refused login sends two empty texts and status 0.
    CompleteCurrent(ok ? 1 : 0, block.data(), static_cast<int>(block.size()));
}

int InputQuery_AskQuestion(const char* text)
{
    Shell().Mac_ShowQuestionPanel(text);
    // Sleeping through the shell lets the panel work meanwhile; its answer arrives through
    // InputQuery_AnswerQuestion, which sets the value returned below.
    while (Shell().Mac_QuestionPanelVisible())
        Shell().Mac_DialogSleep();
    return s_LastQuestionAnswer;
}

int InputQuery_CurrentId()
{
    return s_CurrentId;
}

void InputQuery_Reset()
{
    // Only forgets the dialogs and does not free them. When one is destroyed later, its Unqueue
    // finds an empty queue and does nothing.
    s_pDialogQueue = nullptr;
    s_CurrentId = -1;
}

// The asynchronous dialogs: requests on the asynchronous request list, shown one at a time (the oldest first), whose
// answers the frame's asynchronous stage delivers as Other event 63 with a ds_map in async_load.
#pragma once

#include "Files/IO/AsyncRequestList.h"

#include <cstdint>

enum EDialogKind : uint32_t
{
    DIALOG_TEXT_INPUT = 0,
    DIALOG_QUESTION = 1,
    DIALOG_MESSAGE = 2,
    DIALOG_LOGIN = 3,
};

class DIALOG_REQ_CONTEXT : public HTTP_REQ_CONTEXT
{
public:
    DIALOG_REQ_CONTEXT(uint32_t kind, const char* caption, const char* message, const char* defaultText);
    ~DIALOG_REQ_CONTEXT() override;

    DIALOG_REQ_CONTEXT* m_pNextDialog = nullptr; // toward older requests
    char* m_pCaption = nullptr;
    char* m_pMessage = nullptr;
    char* m_pDefault = nullptr;
    uint32_t m_kind;
};

constexpr int ASYNC_EVENT_DIALOG = 63;

// Each returns the request id.
int InputQuery_ShowMessage(const char* caption, const char* message);
int InputQuery_ShowQuestion(const char* caption, const char* message);
int InputQuery_GetString(const char* caption, const char* prompt, const char* defaultText);
int InputQuery_GetLogin(const char* userName, const char* password);

// Under "HttpMutex": the request with that id becomes done with the status and a copy of the text (length bytes,
// or up to its terminator for -1).
void InputQuery_Complete(int id, int status, const char* text, int length = -1);
// Answers of the panels; nothing when no dialog is current.
void InputQuery_AnswerString(const char* text);
void InputQuery_AnswerQuestion(int yes);
// The error window's OK on an asynchronous message.
void InputQuery_AnswerMessage();
// The login panel: OK with the two texts, or cancelled.
void InputQuery_AnswerLogin(bool ok, const char* userName, const char* password);
// The synchronous question of action_if_question: waits for the question panel; 1 for OK, 0 for No.
int InputQuery_AskQuestion(const char* text);

// The id of the dialog on screen, -1 when none waits for an answer.
int InputQuery_CurrentId();
// Forgets the queue (shutdown: the requests themselves belong to the request list).
void InputQuery_Reset();

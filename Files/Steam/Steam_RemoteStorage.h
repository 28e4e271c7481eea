// Steam cloud files, file sharing and the one-step workshop publish. Share and publish outcomes are written to the
// debug console only. Each back end expects Steam to be initialised.
#pragma once

#include <cstdint>
#include <string>

void Steam_RemoteStorage_Init();
void Steam_RemoteStorage_Shutdown();

int Steam_IsCloudEnabledForApp();
int Steam_IsCloudEnabledForAccount();
int Steam_FilePersisted(const char* name);
int32_t Steam_GetQuotaTotal();
int32_t Steam_GetQuotaFree();
int Steam_FileDelete(const char* name);
int Steam_FileExists(const char* name);
int32_t Steam_FileSize(const char* name);

// Writes at most byteCount bytes of the text (never past its end) as the cloud file; 1 or 0. A negative count
// writes nothing and answers 0.
int Steam_FileWrite(const char* name, const char* text, int32_t byteCount);
// Uploads the local file (the save area's copy, else the game folder's) under the cloud name; 1 or 0.
int Steam_FileWriteFile(const char* cloudName, const char* localName);
// The cloud file's text up to its first zero byte; false for a missing or empty file or a short read.
bool Steam_FileRead(const char* name, std::string& text);
// Starts sharing the cloud file; 0 when the user is not logged on, the file is missing or Steam refused the call.
int Steam_FileShare(const char* name);
// Shares the file (and the preview unless it is "") and publishes it once every share succeeded; 1 when started.
int Steam_PublishWorkshopFile(const char* file, const char* preview, const char* title, const char* description);

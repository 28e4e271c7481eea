/*
 * Each of six container kinds has a pair here: a getter that takes the buffer and a start, and a
 * setter that takes one entry and answers a bool. Only the grid's setter picks its entry by x and
 * y.
 */
#pragma once

#include <cstdint>

struct RValue;
class IBuffer;

// The views the debugger link calls: the runner's containers, written into the reply buffer.
void GetDSList(IBuffer* buffer, int id, int start);
void GetDSStack(IBuffer* buffer, int id, int start);
void GetDSQueue(IBuffer* buffer, int id, int start);
void GetDSPriority(IBuffer* buffer, int id, int start);
void GetDSMap(IBuffer* buffer, int id, int start);
void GetDSGrid(IBuffer* buffer, int id, int start);
bool SetDSListValue(int id, int index, RValue* value);
bool SetDSStackValue(int id, int index, RValue* value);
bool SetDSQueueValue(int id, int index, RValue* value);
bool SetDSPriorityValue(int id, int index, RValue* value);
bool SetDSMapValue(int id, int index, RValue* value);
bool SetDSGridValue(int id, int x, int y, RValue* value);

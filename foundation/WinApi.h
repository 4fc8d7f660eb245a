// A point-in-rectangle test and the program's one lock record.
#pragma once

#include <mutex>

#include "foundation/Types.h"

// True when Left <= X <= Right and Top <= Y <= Bottom: all four edges count as inside.
inline bool PtInRect(const TRect& rect, const TPoint& point)
{
    return point.X >= rect.Left && point.X <= rect.Right && point.Y >= rect.Top && point.Y <= rect.Bottom;
}

// A re-entrant lock: the thread that holds it may enter it again.
struct TRTLCriticalSection {
    std::recursive_mutex Mutex;
};

// Creating and deleting need no work: the mutex lives with the record.
inline void InitializeCriticalSection(TRTLCriticalSection&) {}
inline void EnterCriticalSection(TRTLCriticalSection& section) { section.Mutex.lock(); }
inline void LeaveCriticalSection(TRTLCriticalSection& section) { section.Mutex.unlock(); }
inline void DeleteCriticalSection(TRTLCriticalSection&) {}

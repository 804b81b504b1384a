#pragma once
// Notice codes (UM_NOTICE wParam): every failure of a change becomes one of these.

#include <cstdint>

inline constexpr int32_t ncNone = -1;
inline constexpr int32_t ncLoadFailed = 0;
inline constexpr int32_t ncCalendarFailed = 10;
inline constexpr int32_t ncNoPicture = 20;
inline constexpr int32_t ncOnlyOne = 30;
inline constexpr int32_t ncSaveFailed = 40;
inline constexpr int32_t ncApplyFailed = 50;
inline constexpr int32_t ncUnexpected = 60;
inline constexpr int32_t ncRunning = 70;
inline constexpr int32_t ncCommandFailed = 80; // the command after a change did not start

#pragma once
// The one road by which a picture file becomes the wallpaper, and its composition.

#include "data/Types.h"
#include "engine/NoticeCodes.h"
#include "engine/PictureLoader.h"
#include "platform/Platform.h"

#include <cstdint>
#include <string>
#include <vector>

class QImage;

void ChangeBackground(const std::string& FileName);
// A change to the first of Candidates that can be read (the next pictures of the sequence): the
// ones that cannot are passed over, at most SkipLimit of them or for SkipLimitMs, and named in the
// notice; only the picture shown becomes the current one and enters the recent list.
inline constexpr int SkipLimit = 20;
inline constexpr int SkipLimitMs = 5000;
void ChangeToFirstGood(const std::vector<std::string>& Candidates);
// A picture of its own on each monitor (in the order of MonitorsWithOwnPicture); Primary's is
// the current picture.
void ChangeMonitorBackgrounds(const std::vector<std::string>& Files, size_t Primary);
// The monitors when each is to show a picture of its own; empty when one picture spans them
// (the setting, or a single monitor).
std::vector<TMonitorRect> MonitorsWithOwnPicture();
// The current picture composed again for the desktop's present size (the screens changed); not a
// change: the count, the day of the last change and the recent list stay.
void RecomposeBackground();
// The picture shown before the current one: the entry before it in the recent list, which is the
// history (oldest first); the newest entry when the current picture is not in it; empty when
// there is none.
std::string PreviousBackgroundFile();
// An earlier picture of the history shown again, on every monitor: it becomes the current
// picture, but it is not a change (no count; the recent list and the sequence stay as they are,
// so the next change goes on from where the sequence was).
void ShowEarlierBackground(const std::string& FileName);
// Where the desktop has lost the wallpaper set last (a new X session's plain root window), the
// last composed picture shown again; not a change.
void ShowLastBackground();
// The wallpaper removed (the desktop shows its colour).
void ClearBackground();
bool ComposeBackground(const std::string& FileName, const std::string& TargetFile, int32_t& Code);

bool LoadPicture(const std::string& FileName, QImage& Bitmap, TPictureInfo* Info = nullptr,
                 const TDecodeSize& Wanted = {});

TBGPos AutoPosition(int32_t SrcWidth, int32_t SrcHeight, int32_t DeskWidth, int32_t DeskHeight);
TBGPos AutoFitPosition(int32_t SrcWidth, int32_t SrcHeight, int32_t DeskWidth, int32_t DeskHeight);

void FillBackground(QImage& Target);
void DrawCentered(const QImage& Source, QImage& Target);
void DrawFitHeight(const QImage& Source, QImage& Target);
void DrawFitWidth(const QImage& Source, QImage& Target);
void DrawStretched(const QImage& Source, QImage& Target);
void DrawTiled(const QImage& Source, QImage& Target);

#include "platform/ScreenModes.h"

#include <algorithm>
#include <cmath>
#include <tuple>

std::vector<TDisplayMode> ScreenMenuModes(const std::vector<TDisplayMode>& All,
                                          const TDisplayMode& Current)
{
  // An unreadable current mode has no ratio to compare with; the ratio test is then left out
  // rather than dividing by zero.
  const bool HaveRatio = Current.Width > 0 && Current.Height > 0;
  const double Ratio = HaveRatio ? double(Current.Width) / Current.Height : 0.0;
  std::vector<TDisplayMode> Result;
  for (const TDisplayMode& M : All) {
    if (M.Width < 640 || M.BitsPerPixel < 16 || M.Height <= 0)
      continue;
    if (HaveRatio && std::fabs(double(M.Width) / M.Height - Ratio) > 0.001)
      continue;
    if (std::find(Result.begin(), Result.end(), M) == Result.end())
      Result.push_back(M);
  }
  // Largest first, as display settings list them; the system's own order is by driver whim.
  std::stable_sort(Result.begin(), Result.end(), [](const TDisplayMode& A, const TDisplayMode& B) {
    return std::tie(A.Width, A.Height, A.BitsPerPixel) >
           std::tie(B.Width, B.Height, B.BitsPerPixel);
  });
  return Result;
}

std::vector<TDisplayMode> ScreenMenuModes()
{
  if (!PlatformInstalled() || !Platform().DisplayModes)
    return {};
  IDisplayModes& D = *Platform().DisplayModes;
  TDisplayMode Current;
  if (!D.Current(Current))
    Current = {};
  return ScreenMenuModes(D.Modes(), Current);
}

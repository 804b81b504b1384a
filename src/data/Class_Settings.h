#pragma once
// Every user option and the small persistent state, stored in settings.cfg in the object text
// format. Read once at construction, written once at program end.

#include "data/Types.h"

#include <string>
#include <vector>

class TSettings {
public:
  explicit TSettings(const std::string& FileName);

  const std::string& FileName() const { return FFileName; }
  void Load();
  bool Save() const; // false when the file could not be written; it is then unchanged
  // The object text of all properties, as Save writes it; and the applying reader of Load.
  std::string SaveToText() const;
  void LoadFromText(const std::string& Text);

  void AddRecentBG(const std::string& FileName);

  TBGChanger BGChanger() const { return FBGChanger; }
  void SetBGChanger(TBGChanger V) { FBGChanger = V; }
  TBGSequence Sequence() const { return FSequence; }
  void SetSequence(TBGSequence V) { FSequence = V; }
  int TimeInterval() const { return FTimeInterval; }
  void SetTimeInterval(int V) { FTimeInterval = V; }
  int DayInterval() const { return FDayInterval; }
  void SetDayInterval(int V) { FDayInterval = V; }
  int LastChangeDate() const { return FLastChangeDate; }
  void SetLastChangeDate(int V) { FLastChangeDate = V; }
  const std::string& FavBG() const { return FFavBG; }
  void SetFavBG(const std::string& V) { FFavBG = V; }
  const std::string& CalStyle() const { return FCalStyle; }
  void SetCalStyle(const std::string& V) { FCalStyle = V; }
  double CalX() const { return FCalX; }
  void SetCalX(double V) { FCalX = V; }
  double CalY() const { return FCalY; }
  void SetCalY(double V) { FCalY = V; }
  const std::string& CalCustomText() const { return FCalCustomText; }
  void SetCalCustomText(const std::string& V) { FCalCustomText = V; }
  TCalTextOptn CalTextOptn() const { return FCalTextOptn; }
  void SetCalTextOptn(TCalTextOptn V) { FCalTextOptn = V; }
  int CalOpacity() const { return FCalOpacity; }
  void SetCalOpacity(int V) { FCalOpacity = V; }
  TShortCut HotChangeBG() const { return FHotChangeBG; }
  void SetHotChangeBG(TShortCut V) { FHotChangeBG = V; }
  TShortCut HotFavBG() const { return FHotFavBG; }
  void SetHotFavBG(TShortCut V) { FHotFavBG = V; }
  TShortCut HotClearBG() const { return FHotClearBG; }
  void SetHotClearBG(TShortCut V) { FHotClearBG = V; }
  TShortCut HotPreviousBG() const { return FHotPreviousBG; }
  void SetHotPreviousBG(TShortCut V) { FHotPreviousBG = V; }
  // Shuffle shows every picture once before any again; the round's seed (0: none drawn yet).
  bool ShuffleNoRepeat() const { return FShuffleNoRepeat; }
  void SetShuffleNoRepeat(bool V) { FShuffleNoRepeat = V; }
  uint32_t ShuffleSeed() const { return FShuffleSeed; }
  void SetShuffleSeed(uint32_t V) { FShuffleSeed = V; }
  // The picture on the lock screen too, where the desktop lets it be set.
  bool SetLockScreen() const { return FSetLockScreen; }
  void SetSetLockScreen(bool V) { FSetLockScreen = V; }
  // A program (with its arguments) run after each change; empty: none.
  const std::string& AfterChangeCommand() const { return FAfterChangeCommand; }
  void SetAfterChangeCommand(const std::string& V) { FAfterChangeCommand = V; }
  const std::string& CurBGFile() const { return FCurBGFile; }
  void SetCurBGFile(const std::string& V) { FCurBGFile = V; }
  const std::string& AutoChangeBGFile() const { return FAutoChangeBGFile; }
  void SetAutoChangeBGFile(const std::string& V) { FAutoChangeBGFile = V; }
  int SkipSize() const { return FSkipSize; }
  void SetSkipSize(int V) { FSkipSize = V; }
  bool FirstTimeRunning() const { return FFirstTimeRunning; }
  void SetFirstTimeRunning(bool V) { FFirstTimeRunning = V; }
  int FirstUseDate() const { return FFirstUseDate; }
  void SetFirstUseDate(int V) { FFirstUseDate = V; }
  int ChangeCount() const { return FChangeCount; }
  void SetChangeCount(int V) { FChangeCount = V; }
  const std::vector<std::string>& RecentBGList() const { return FRecentBGList; }
  void SetRecentBGList(const std::vector<std::string>& V) { FRecentBGList = V; }
  int RecentListMax() const { return FRecentListMax; }
  void SetRecentListMax(int V); // drops the oldest entries beyond V
  const std::string& Language() const { return FLanguage; }
  void SetLanguage(const std::string& V) { FLanguage = V; }
  bool AutoRun() const { return FAutoRun; }
  void SetAutoRun(bool V) { FAutoRun = V; }
  bool AutoExit() const { return FAutoExit; }
  void SetAutoExit(bool V) { FAutoExit = V; }
  // Added later than the others and so written after them: a copy that stops at the first
  // property it does not know still reads every other setting.
  TMonitorMode MonitorMode() const { return FMonitorMode; }
  void SetMonitorMode(TMonitorMode V) { FMonitorMode = V; }
  bool MatchOrientation() const { return FMatchOrientation; }
  void SetMatchOrientation(bool V) { FMatchOrientation = V; }
  // The picture shown on each monitor, in monitor order, with a picture of its own on each.
  const std::vector<std::string>& MonitorBGFiles() const { return FMonitorBGFiles; }
  void SetMonitorBGFiles(const std::vector<std::string>& V) { FMonitorBGFiles = V; }

private:
  std::string FFileName;
  TBGChanger FBGChanger = chgDisabled;
  TBGSequence FSequence = sqSequential;
  int FTimeInterval = 1800;
  int FDayInterval = 1;
  int FLastChangeDate = 0;
  std::string FFavBG;
  std::string FCalStyle;
  double FCalX = 269.0 / 359.0;
  double FCalY = 21.0 / 269.0;
  std::string FCalCustomText;
  TCalTextOptn FCalTextOptn = ctBGName;
  int FCalOpacity = 215;
  TShortCut FHotChangeBG = 32889;
  TShortCut FHotFavBG = 32891;
  TShortCut FHotClearBG = 32890;
  TShortCut FHotPreviousBG = 0; // none until the user sets one
  std::string FAfterChangeCommand;
  bool FShuffleNoRepeat = false;
  uint32_t FShuffleSeed = 0;
  bool FSetLockScreen = false;
  std::string FCurBGFile;
  std::string FAutoChangeBGFile;
  int FSkipSize = 20480;
  bool FFirstTimeRunning = true;
  int FFirstUseDate = 0;
  int FChangeCount = 0;
  std::vector<std::string> FRecentBGList;
  int FRecentListMax = 10;
  std::string FLanguage = "English";
  bool FAutoRun = true;
  bool FAutoExit = false;
  TMonitorMode FMonitorMode = mmSpan;
  bool FMatchOrientation = true;
  std::vector<std::string> FMonitorBGFiles;
};

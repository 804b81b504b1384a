#pragma once
// The program's shared state (folders, the shared objects, day numbers) and the small routines
// that the dialogs, the tray shell and the engine share. The ones that need the widgets (message
// boxes, open forms, the language switch) are in ui/CommonUi.h.

#include "core/Format.h"
#include "data/DayNumber.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QImage;
class TBGList;
class TNeverList;
class TFolderList;
class TMultiLan;
class TSettings;

inline constexpr const char* ProductName = "Wendelo";
inline constexpr const char* ProgramVersion = "2.00";
inline constexpr const char* AppTitle = "Wendelo 2.00";
// The hidden main window carries this caption; the single-instance name derives from it.
inline constexpr const char* InstanceCaption = "56F4AD0A-2E76-424F-80D8-CBEDFE70600A";

// Folders, each ending in "/". DataDir falls back to ~/.config/Wendelo/ when the folder beside
// the executable cannot be created or written (an installed program's folder is read-only).
extern std::string AppDir;
extern std::string DataDir;
// The program's own files (languages/, calendars/, manual/): AppDir, or for an installed copy
// the folder its installation put them in (beside the executable's folder, under share/).
extern std::string ShareDir;

extern std::unique_ptr<TSettings> Settings;
extern std::unique_ptr<TFolderList> FolderList;
extern std::unique_ptr<TBGList> BGList;
extern std::unique_ptr<TNeverList> NeverList; // pictures no scan picks
extern std::unique_ptr<TMultiLan> MultiLan;

// The name of the account the program runs under (from the platform's account service) followed
// by "/"; "All Users/" when it cannot be read or would not make one folder (a separator, "..",
// a control character).
std::string UserFolderName();
// The file the build puts beside the program it builds (never installed). A copy started from
// its build folder (./run.sh) leaves the log-on entry alone: an entry pointing into a build
// folder would start whatever happens to be built there at every log-on.
inline constexpr const char* BuildTreeMarker = "wendelo-build-tree";
bool RunningFromBuildTree();
// The file an installation puts among the program's own files: those are then in that folder
// rather than beside the executable, and the user's data lives in ~/.config/Wendelo/.
inline constexpr const char* InstalledMarker = "wendelo-installed";
// Sets AppDir (the executable's folder) and ShareDir, makes ShareDir current, then sets and
// creates DataDir.
void SetUpFolders();
// The same with an explicit program folder (tests and tools).
void SetUpFoldersAt(const std::string& ProgramDir);

// The program's pseudo-random generator, seeded once at start-up (main thread only).
void SeedRandom(uint32_t Seed);
int RandomIndex(int Count); // uniform in 0 .. Count - 1; -1 for an empty range

// The macros every language text is expanded with: the product name, blanks, line break, NUL.
void AddProgramMacros(TMultiLan& Lan);

// Start-up steps 4 and 6 to 11, and the shut-down saves, in the orders the design fixes.
void InitSharedState();
void DoneSharedState(bool Save = true);
// Writes the named files of the shared state now (each atomically), so that what the user has
// applied survives a crash or a kill; the exit save still follows.
enum TSharedFile { sfSettings = 1, sfFolderList = 2, sfBGList = 4, sfNeverList = 8, sfAll = 15 };
void SaveSharedState(int Files = sfAll);

// --- Shared file and shell routines ---------------------------------------------------------

std::string LanguageFilePath(const std::string& Name);
std::string CalStylePath(const std::string& Name); // empty for an empty name
int PictureKind(std::string_view FileName);        // a TPictureFormat, or -1
std::vector<std::string> ListLanguages();          // sorted, case-insensitive, no duplicates
// The language file whose locale matches the system's user interface languages first; English
// when none does.
std::string SystemLanguage();
std::vector<std::string> ListCalStyles();
std::string LangText(const std::string& Key);
bool LoadPreview(int BoxWidth, int BoxHeight, const std::string& FileName, bool FixedSize,
                 QImage& Target);

void OpenDocument(const std::string& Target);
void ShowHelpTopic(const std::string& Topic);

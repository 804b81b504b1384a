#pragma once
// The seams of OpenDocument and ShowHelpTopic (Common.h): tests catch what would be opened, so no
// browser or file manager starts; the widget layer shows the manual in a window of its own and
// tells the user about an address that nothing could open.

#include <functional>
#include <string>

class QUrl;

// While an opener is set, it gets each address instead of the desktop and answers whether the
// address was opened; an empty one brings the desktop back.
using TUrlOpener = std::function<bool(const QUrl&)>;
void SetUrlOpener(TUrlOpener Opener);

using TUrlHandler = std::function<void(const QUrl&)>;
// While a viewer is set, ShowHelpTopic hands it the manual's page instead of the opener: the
// manual is local HTML and needs no browser. Empty: the page goes to the opener.
void SetHelpViewer(TUrlHandler Viewer);
// Gets each address that the opener (or the desktop) could not open, so that the user learns
// where it leads instead of seeing nothing happen. Empty: such an address is dropped.
void SetOpenFailureHandler(TUrlHandler Handler);

// What OpenDocument opens for a target: web and mail addresses as they are, anything else as a
// local file or folder. Empty for an empty target.
QUrl DocumentUrl(const std::string& Target);
// What ShowHelpTopic opens for a topic such as "::/settings.htm": the page of the HTML manual
// among the program's own files (ShareDir + "manual/").
QUrl HelpTopicUrl(const std::string& Topic);

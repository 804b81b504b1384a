#pragma once
// The seam of OpenDocument and ShowHelpTopic (Common.h): tests catch what would be opened, so no
// browser or file manager starts.

#include <functional>
#include <string>

class QUrl;

// While an opener is set, it gets each address instead of the desktop; an empty one brings the
// desktop back.
using TUrlOpener = std::function<void(const QUrl&)>;
void SetUrlOpener(TUrlOpener Opener);

// What OpenDocument opens for a target: web and mail addresses as they are, anything else as a
// local file or folder. Empty for an empty target.
QUrl DocumentUrl(const std::string& Target);
// What ShowHelpTopic opens for a topic such as "::/settings.htm": the page of the HTML manual
// beside the program (AppDir + "manual/").
QUrl HelpTopicUrl(const std::string& Topic);

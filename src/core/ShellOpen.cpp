// OpenDocument and ShowHelpTopic of Common.h. No shell is ever involved: addresses go to the
// desktop's URL handler (or the manual's window), so nothing in a target can become a command.

#include "core/ShellOpen.h"

#include "core/Common.h"
#include "data/TextUtil.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {
TUrlOpener& Opener()
{
  static TUrlOpener Current;
  return Current;
}

TUrlHandler& HelpViewer()
{
  static TUrlHandler Current;
  return Current;
}

TUrlHandler& FailureHandler()
{
  static TUrlHandler Current;
  return Current;
}

void Open(const QUrl& Url)
{
  if (Url.isEmpty() || !Url.isValid())
    return;
  // False when no opener is installed or none works (xdg-open missing, no default browser).
  const bool Opened = Opener() ? Opener()(Url) : QDesktopServices::openUrl(Url);
  if (!Opened && FailureHandler())
    FailureHandler()(Url);
}

// The kinds of address the program opens; anything else is a path, even with a colon in it.
bool IsWebOrMailAddress(const std::string& Target)
{
  const std::string Lower = LowerAZ(Target);
  for (std::string_view Scheme : {"http://", "https://", "mailto:"})
    if (Lower.compare(0, Scheme.size(), Scheme) == 0)
      return true;
  return false;
}

QUrl LocalFileUrl(const std::string& Path)
{
  const QString Native = QFile::decodeName(QByteArray::fromStdString(Path));
  return QUrl::fromLocalFile(QFileInfo(Native).absoluteFilePath());
}
} // namespace

void SetUrlOpener(TUrlOpener NewOpener)
{
  Opener() = std::move(NewOpener);
}

void SetHelpViewer(TUrlHandler Viewer)
{
  HelpViewer() = std::move(Viewer);
}

void SetOpenFailureHandler(TUrlHandler Handler)
{
  FailureHandler() = std::move(Handler);
}

QUrl DocumentUrl(const std::string& Target)
{
  if (Target.empty())
    return {};
  if (IsWebOrMailAddress(Target))
    return QUrl(QString::fromStdString(Target), QUrl::StrictMode);
  return LocalFileUrl(Target);
}

QUrl HelpTopicUrl(const std::string& Topic)
{
  std::string Page = Topic.compare(0, 3, "::/") == 0 ? Topic.substr(3) : Topic;
  std::string Fragment;
  if (const size_t Hash = Page.find('#'); Hash != std::string::npos) {
    Fragment = Page.substr(Hash + 1);
    Page.erase(Hash);
  }
  if (Page.empty())
    Page = "index.htm";
  QUrl Url = LocalFileUrl(ShareDir + "manual/" + Page);
  if (!Fragment.empty())
    Url.setFragment(QString::fromStdString(Fragment));
  return Url;
}

void OpenDocument(const std::string& Target)
{
  Open(DocumentUrl(Target));
}

void ShowHelpTopic(const std::string& Topic)
{
  if (HelpViewer())
    HelpViewer()(HelpTopicUrl(Topic));
  else
    Open(HelpTopicUrl(Topic));
}

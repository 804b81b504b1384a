#include "dialogs/UpdateCheck.h"

#include "core/Common.h"
#include "core/ProductLinks.h"
#include "data/Class_Settings.h"
#include "lang/Class_ProfileFile.h"
#include "lang/StringRes.h"
#include "ui/CommonUi.h"

#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

namespace {
constexpr int DefaultTimeoutMs = 20000;
// update.ini is a few lines; anything much larger is not it and is not read into memory.
constexpr qint64 MaxUpdateInfoBytes = 64 * 1024;

int TimeoutMs = DefaultTimeoutMs;

// The reply's body, or nothing when the request failed, timed out, was cut short or would pass
// the size limit.
std::optional<QByteArray> Fetch(const QUrl& Url)
{
  QNetworkAccessManager Manager;
  QNetworkRequest Request(Url);
  Request.setTransferTimeout(TimeoutMs);
  std::unique_ptr<QNetworkReply> Reply(Manager.get(Request));
  // Qt holds no more than this unread, so a fast server cannot fill memory between two reads;
  // the body is counted as it arrives.
  Reply->setReadBufferSize(MaxUpdateInfoBytes);
  QByteArray Body;
  bool TooLarge = false;
  const auto Take = [&Reply, &Body, &TooLarge] {
    Body += Reply->readAll();
    if (Body.size() > MaxUpdateInfoBytes && !TooLarge) {
      TooLarge = true;
      Reply->abort();
    }
  };
  QEventLoop Loop;
  QObject::connect(Reply.get(), &QNetworkReply::finished, &Loop, &QEventLoop::quit);
  QObject::connect(Reply.get(), &QNetworkReply::readyRead, Reply.get(), Take);
  QObject::connect(Reply.get(), &QNetworkReply::metaDataChanged, Reply.get(), [&Reply, &TooLarge] {
    const QVariant Length = Reply->header(QNetworkRequest::ContentLengthHeader);
    if (Length.isValid() && Length.toLongLong() > MaxUpdateInfoBytes && !TooLarge) {
      TooLarge = true; // refused before a byte of the body is read
      Reply->abort();
    }
  });
  // The transfer time-out covers a stalled transfer; this one also a server that accepts the
  // connection and then sends nothing at all.
  QTimer::singleShot(TimeoutMs, Reply.get(), [&Reply] { Reply->abort(); });
  if (!Reply->isFinished())
    Loop.exec(QEventLoop::ExcludeUserInputEvents);
  // A reply the program's ending interrupted is unfinished: no answer, not an empty one.
  if (!Reply->isFinished() || Reply->error() != QNetworkReply::NoError)
    return std::nullopt; // an abort for size is an error too
  Take();
  if (TooLarge)
    return std::nullopt;
  return Body;
}
} // namespace

TUpdateInfo ReadUpdateInfo(std::string_view IniText)
{
  TProfileFile File;
  File.LoadFromText(IniText);
  return {File.Value(ProductName, "version"), File.Value(ProductName, "date")};
}

bool IsNewerVersion(const std::string& Version, const std::string& Current)
{
  return std::lexicographical_compare(
      Current.begin(), Current.end(), Version.begin(), Version.end(),
      [](char A, char B) { return static_cast<unsigned char>(A) < static_cast<unsigned char>(B); });
}

bool DownloadUpdateInfo(std::string& Version, std::string& Date)
{
  Version.clear();
  Date.clear();
  if (!UpdateCheckOffered())
    return false;
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  const std::optional<QByteArray> Body =
      Fetch(QUrl(QString::fromStdString(ProductLinks().UpdateUrl)));
  QGuiApplication::restoreOverrideCursor();
  if (!Body)
    return false;
  const TUpdateInfo Info = ReadUpdateInfo(std::string_view(Body->constData(), Body->size()));
  Version = Info.Version;
  Date = Info.Date;
  return true;
}

void SetUpdateTimeoutForTesting(int Timeout)
{
  TimeoutMs = Timeout > 0 ? Timeout : DefaultTimeoutMs;
}

bool UpdateCheckOffered()
{
  return !ProductLinks().UpdateUrl.empty();
}

void CheckForUpdates()
{
  std::string Version, Date;
  if (!DownloadUpdateInfo(Version, Date))
    ShowError(S_NO_CONNECTION());
  else if (IsNewerVersion(Version, ProgramVersion)) {
    const std::string& Site = ProductLinks().Website;
    if (Site.empty())
      ShowInfo(S_NEW_VERSION_OUT(), {Version, Date});
    else if (AskYesNo(S_NEW_VERSION(), {Version, Date}, true))
      OpenDocument(Site);
  } else
    ShowInfo(S_NO_NEW_VERSION(), {std::string(ProgramVersion)});
}

TUsageStatistics UsageStatistics(int FirstUseDate, int Today, int64_t ChangeCount)
{
  int Year = 0, Month = 0, Day = 0;
  DateOfDayNumber(FirstUseDate, Year, Month, Day);
  char FirstUse[32];
  std::snprintf(FirstUse, sizeof FirstUse, "%02d/%02d/%04d", Month, Day, Year);
  const int64_t Days = std::max<int64_t>(int64_t(Today) - FirstUseDate + 1, 1);
  return {FirstUse, ChangeCount, static_cast<double>(ChangeCount) / static_cast<double>(Days)};
}

void ShowUsageStatistics()
{
  const TUsageStatistics S =
      UsageStatistics(Settings->FirstUseDate(), TodayNumber(), Settings->ChangeCount());
  ShowInfo(S_INFO_STATS(), {S.FirstUse, S.ChangeCount, S.PerDay});
}

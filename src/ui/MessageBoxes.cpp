// ShowInfo, ShowError and AskYesNo of Common.h, and their test seam.

#include "ui/MessageBoxes.h"

#include "core/ProgramEnd.h"
#include "ui/CommonUi.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

namespace {
TMessageBoxHook& Hook()
{
  static TMessageBoxHook Current;
  return Current;
}

QString ToQt(const std::string& Text)
{
  QString S = QString::fromStdString(Text);
  S.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return S;
}

bool ShowBox(TMessageBoxKind Kind, const char* CaptionKey, const std::string& Fmt,
             const std::vector<TFormatArg>& Args, bool DefaultNo, int Seconds = 0)
{
  // On the way out nothing asks: every question is answered No, as the ending's own loop is.
  if (ProgramEnding())
    return false;
  const TMessageBoxRequest Request{
      Kind,      LangText(CaptionKey), Seconds > 0 ? Format(Fmt, {Seconds}) : Format(Fmt, Args),
      DefaultNo, DialogOwner(),        Seconds};
  if (Hook())
    return Hook()(Request);

  const QMessageBox::Icon Icon = Kind == TMessageBoxKind::Info    ? QMessageBox::Information
                                 : Kind == TMessageBoxKind::Error ? QMessageBox::Critical
                                                                  : QMessageBox::Warning;
  const auto Buttons =
      Kind == TMessageBoxKind::Query ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok;
  QMessageBox Box(Icon, ToQt(Request.Caption), ToQt(Request.Text), Buttons, Request.Owner);
  // File names and folder paths end up in these texts: never let one pass for markup.
  Box.setTextFormat(Qt::PlainText);
  // The paths and addresses in them can be selected and copied.
  Box.setTextInteractionFlags(Qt::TextSelectableByMouse);
  if (Kind == TMessageBoxKind::Query) {
    Box.setDefaultButton(DefaultNo ? QMessageBox::No : QMessageBox::Yes);
    Box.setEscapeButton(QMessageBox::No);
  }
  // A question that answers itself counts down in its text.
  QTimer Tick;
  int Left = Seconds;
  if (Seconds > 0) {
    QObject::connect(&Tick, &QTimer::timeout, &Box, [&] {
      if (--Left <= 0)
        Box.done(QMessageBox::No);
      else
        Box.setText(ToQt(Format(Fmt, {Left})));
    });
    Tick.start(1000);
  }
  return Box.exec() == QMessageBox::Yes && !ProgramEnding();
}
} // namespace

void SetMessageBoxHook(TMessageBoxHook NewHook)
{
  Hook() = std::move(NewHook);
}

void ShowInfo(const std::string& Fmt, const std::vector<TFormatArg>& Args)
{
  ShowBox(TMessageBoxKind::Info, "S_INFO", Fmt, Args, false);
}

void ShowError(const std::string& Fmt, const std::vector<TFormatArg>& Args)
{
  ShowBox(TMessageBoxKind::Error, "S_ERROR", Fmt, Args, false);
}

bool AskYesNo(const std::string& Fmt, const std::vector<TFormatArg>& Args, bool DefaultNo)
{
  return ShowBox(TMessageBoxKind::Query, "S_QUERY", Fmt, Args, DefaultNo);
}

bool AskYesNoTimed(const std::string& Fmt, int Seconds, bool DefaultNo)
{
  return ShowBox(TMessageBoxKind::Query, "S_QUERY", Fmt, {}, DefaultNo, std::max(1, Seconds));
}

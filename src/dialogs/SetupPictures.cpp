/*
 * Renders SVG pictures from the compiled-in resources and fits a small icon into the leading
 * blanks of a label's text. AddNoteIcon creates the icon and places it once; PlaceNoteIcon works
 * only from the note's current text, font and contents rectangle.
 */
#include "dialogs/SetupPictures.h"

#include "ui/FormTexts.h"

#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QString>
#include <algorithm>

// The resources live in the static library; referencing their initializer keeps the linker from
// dropping them. Q_INIT_RESOURCE must stand outside any namespace.
static void EnsureSetupResources()
{
  static const bool Loaded = [] {
    Q_INIT_RESOURCE(dialogs_setup);
    return true;
  }();
  (void)Loaded;
}

QPixmap SetupPicture(const QString& Name, const QSize& Size)
{
  EnsureSetupResources();
  const QIcon Icon(QStringLiteral(":/icons/setup/") + Name + QStringLiteral(".svg"));
  // Without an application object there is no ratio to ask for, so 1.0 is used.
  return Icon.pixmap(Size, qApp ? qApp->devicePixelRatio() : 1.0);
}

void SetTextColor(QLabel* Label, const QColor& Color)
{
  QPalette Palette = Label->palette();
  Palette.setColor(QPalette::WindowText, Color);
  Label->setPalette(Palette);
}

QLabel* AddNoteIcon(QLabel* Note, const QString& Name)
{
  auto* Icon = new QLabel(Note); // owned by the note
  Icon->setObjectName(Name);
  FormTexts::SetTagMinusOne(Icon);
  PlaceNoteIcon(Note, Icon);
  return Icon;
}

void PlaceNoteIcon(QLabel* Note, QLabel* Icon)
{
  const QFontMetrics Metrics(Note->font());
  const QString Text = Note->text();
  qsizetype Blanks = 0;
  while (Blanks < Text.size() && Text[Blanks] == QLatin1Char(' '))
    ++Blanks;
  // Four blanks of 4 px give 16 - 2 = 14, so a 17 px line gets a 14 px icon; a text without
  // leading blanks gives -2, which hides it.
  const int Room = Metrics.horizontalAdvance(Text.left(Blanks)) - 2;
  const int Size = std::min({16, Metrics.height(), Room});
  Icon->setVisible(Size >= 8);
  if (Size < 8)
    return;
  Icon->setPixmap(SetupPicture(QStringLiteral("info"), QSize(Size, Size)));
  const int Top = Note->contentsRect().top() + (Metrics.height() - Size) / 2;
  Icon->setGeometry(Note->contentsRect().left(), Top, Size, Size);
}

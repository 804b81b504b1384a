#pragma once
// The pictures of the getting-started wizard and the calendar position dialog, drawn for the
// program (resources/dialogs-setup.qrc), and the small information icon their notes open with.

#include <QPixmap>
#include <QSize>

class QColor;
class QLabel;
class QString;

// The picture icons/setup/<Name>.svg at Size (in device-independent pixels), sharp on screens
// with a device pixel ratio above 1.
QPixmap SetupPicture(const QString& Name, const QSize& Size);

// Gives a label its own text colour (the navy of the notes, the white over a picture).
void SetTextColor(QLabel* Label, const QColor& Color);

// Makes the information icon that sits in the blanks a note's text starts with: a child of the
// note named Name, kept out of the translation (which would replace its picture by a text).
QLabel* AddNoteIcon(QLabel* Note, const QString& Name);
// Sizes and places it after the note's text or font changed: as tall as a line, no wider than
// the blanks, hidden when they leave no room.
void PlaceNoteIcon(QLabel* Note, QLabel* Icon);

#pragma once
// Where a translated text goes on a Qt form. A "component" is a descendant QObject of the form
// with an objectName (Qt's own "qt_" helpers excepted); its Tag is the dynamic property "Tag".
//
// Captions: QAction text, QMenu title, QAbstractButton text, QLabel text, QGroupBox title, the tab
// text of a QTabWidget page, the window title of a window; a QLineEdit's caption goes to the
// QLabel whose buddy it is (a labelled edit, whose label is then no component of its own).
// Hints: the tool tip of any widget or action. Items: the entries of a QComboBox, or the radio
// buttons of a radio group (a QGroupBox whose QRadioButtons are no components of their own:
// Tag -1 or no name). Columns: the header of a QTreeView or QTableView.

#include <QString>
#include <vector>

class QObject;
class QWidget;

namespace FormTexts {
std::vector<QObject*> Components(QWidget* Form);
bool HasTagMinusOne(const QObject* Component);
// Marks a component the translation pass leaves alone (run-time items, separators).
void SetTagMinusOne(QObject* Component);
bool IsLabelledEditLabel(const QObject* Component);

void SetCaption(QObject* Component, const QString& Text);
void SetHint(QObject* Component, const QString& Text);

int ItemCount(QObject* Component);
void SetItems(QObject* Component, const std::vector<QString>& Texts);
int ColumnCount(QObject* Component);
void SetColumn(QObject* Component, int Column, const QString& Text);

// The form's font, and the family and size of every label (their style and colour stay).
void ApplyFont(QWidget* Form, const QString& Family, int PointSize);
} // namespace FormTexts

/*
 * Sets captions, hints, list entries, column headings and fonts on Qt objects of many kinds
 * through one set of calls. Each function finds the kind of object by trying casts in turn and
 * does nothing, or returns 0, for a kind it does not handle. Radio buttons in a group box are
 * treated as the numbered items of that group, told apart by a "Tag" property of -1 or by the lack
 * of a usable object name.
 */
#include "ui/FormTexts.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

namespace {
// Qt gives its internal child widgets names that begin with "qt_"; those and unnamed objects do
// not count as components.
bool IsComponentName(const QString& Name)
{
  return !Name.isEmpty() && !Name.startsWith(QLatin1String("qt_"));
}

// The search starts at the window because the label is usually a sibling of the edit, not its
// child. Null when no label has the edit as its buddy.
QLabel* BuddyLabelOf(QLineEdit* Edit)
{
  QWidget* Window = Edit->window();
  for (QLabel* Label : Window->findChildren<QLabel*>())
    if (Label->buddy() == Edit)
      return Label;
  return nullptr;
}

// QTabWidget keeps its pages in an inner stacked widget, so the tab widget is the page's
// grandparent. False tells SetCaption that the widget is no tab page.
bool SetTabText(QWidget* Page, const QString& Text)
{
  auto* Stack = qobject_cast<QStackedWidget*>(Page->parentWidget());
  auto* Tabs = Stack ? qobject_cast<QTabWidget*>(Stack->parentWidget()) : nullptr;
  const int Index = Tabs ? Tabs->indexOf(Page) : -1;
  if (Index < 0)
    return false;
  Tabs->setTabText(Index, Text);
  return true;
}

// A named radio button without the tag is left out, as it counts as a component of its own.
// ItemCount and SetItems both rely on this list, so their positions agree.
std::vector<QRadioButton*> RadioItems(QGroupBox* Group)
{
  std::vector<QRadioButton*> Items;
  for (QRadioButton* Button : Group->findChildren<QRadioButton*>())
    if (FormTexts::HasTagMinusOne(Button) || !IsComponentName(Button->objectName()))
      Items.push_back(Button);
  return Items;
}
} // namespace

namespace FormTexts {
std::vector<QObject*> Components(QWidget* Form)
{
  std::vector<QObject*> Result;
  for (QObject* Child : Form->findChildren<QObject*>())
    if (IsComponentName(Child->objectName()))
      Result.push_back(Child);
  return Result;
}

// An object on which the property was never set gives an invalid value and so false.
bool HasTagMinusOne(const QObject* Component)
{
  const QVariant Tag = Component->property("Tag");
  return Tag.isValid() && Tag.toInt() == -1;
}

void SetTagMinusOne(QObject* Component)
{
  Component->setProperty("Tag", -1);
}

bool IsLabelledEditLabel(const QObject* Component)
{
  const auto* Label = qobject_cast<const QLabel*>(Component);
  return Label && qobject_cast<QLineEdit*>(Label->buddy());
}

// Menus, buttons, labels, edits and group boxes are all widgets too, so the general widget branch
// must stay last.
void SetCaption(QObject* Component, const QString& Text)
{
  if (auto* Action = qobject_cast<QAction*>(Component))
    Action->setText(Text);
  else if (auto* Menu = qobject_cast<QMenu*>(Component))
    Menu->setTitle(Text);
  else if (auto* Button = qobject_cast<QAbstractButton*>(Component))
    Button->setText(Text);
  else if (auto* Label = qobject_cast<QLabel*>(Component))
    Label->setText(Text);
  else if (auto* Edit = qobject_cast<QLineEdit*>(Component)) {
    // The caption of an edit goes to its label; the text typed in the edit is not touched.
    if (QLabel* Buddy = BuddyLabelOf(Edit))
      Buddy->setText(Text);
  } else if (auto* Group = qobject_cast<QGroupBox*>(Component))
    Group->setTitle(Text);
  else if (auto* Widget = qobject_cast<QWidget*>(Component)) {
    // The tab is tried first; a widget that is neither a tab page nor a window keeps its state.
    if (!SetTabText(Widget, Text) && Widget->isWindow())
      Widget->setWindowTitle(Text);
  }
}

void SetHint(QObject* Component, const QString& Text)
{
  if (auto* Action = qobject_cast<QAction*>(Component))
    Action->setToolTip(Text);
  else if (auto* Menu = qobject_cast<QMenu*>(Component))
    Menu->menuAction()->setToolTip(Text);
  else if (auto* Widget = qobject_cast<QWidget*>(Component))
    Widget->setToolTip(Text);
}

int ItemCount(QObject* Component)
{
  if (auto* Combo = qobject_cast<QComboBox*>(Component))
    return Combo->count();
  if (auto* Group = qobject_cast<QGroupBox*>(Component))
    return static_cast<int>(RadioItems(Group).size());
  return 0;
}

void SetItems(QObject* Component, const std::vector<QString>& Texts)
{
  if (auto* Combo = qobject_cast<QComboBox*>(Component)) {
    // Renaming entries is no choice of the user: no change signal, the selection stays.
    const QSignalBlocker Blocker(Combo);
    const int Selected = Combo->currentIndex();
    // Stops at the shorter of the two lists: with three entries and two texts, entries 0 and 1 are
    // renamed and entry 2 keeps its text.
    for (int N = 0; N < Combo->count() && N < static_cast<int>(Texts.size()); ++N)
      Combo->setItemText(N, Texts[static_cast<size_t>(N)]);
    Combo->setCurrentIndex(Selected);
  } else if (auto* Group = qobject_cast<QGroupBox*>(Component)) {
    const std::vector<QRadioButton*> Items = RadioItems(Group);
    for (size_t N = 0; N < Items.size() && N < Texts.size(); ++N)
      Items[N]->setText(Texts[N]);
  }
}

int ColumnCount(QObject* Component)
{
  if (auto* Tree = qobject_cast<QTreeView*>(Component))
    return Tree->model() ? Tree->model()->columnCount() : 0;
  if (auto* Table = qobject_cast<QTableView*>(Component))
    return Table->model() ? Table->model()->columnCount() : 0;
  return 0;
}

void SetColumn(QObject* Component, int Column, const QString& Text)
{
  if (auto* Tree = qobject_cast<QTreeWidget*>(Component)) {
    Tree->headerItem()->setText(Column, Text);
  } else if (auto* Table = qobject_cast<QTableWidget*>(Component)) {
    // A table has no header item for a column until one is set; the table takes ownership of the
    // new one.
    if (!Table->horizontalHeaderItem(Column))
      Table->setHorizontalHeaderItem(Column, new QTableWidgetItem);
    Table->horizontalHeaderItem(Column)->setText(Text);
  } else if (auto* View = qobject_cast<QAbstractItemView*>(Component)) {
    if (View->model())
      View->model()->setHeaderData(Column, Qt::Horizontal, Text);
  }
}

// Starts from the fonts in place, so bold or italic stays while family and size change. Labels are
// set one by one because a label with a font of its own would not take the size from the form.
void ApplyFont(QWidget* Form, const QString& Family, int PointSize)
{
  QFont Font = Form->font();
  Font.setFamily(Family);
  Font.setPointSize(PointSize);
  Form->setFont(Font);
  for (QLabel* Label : Form->findChildren<QLabel*>()) {
    QFont LabelFont = Label->font();
    LabelFont.setFamily(Family);
    LabelFont.setPointSize(PointSize);
    Label->setFont(LabelFont);
  }
}
} // namespace FormTexts

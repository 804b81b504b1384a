/*
 * Holds the user's choices back in FShowAgain until Apply, while Fill shows NeverList without
 * them. A click moves the selected names to FShowAgain and refills the list. FShown matches the
 * widget row for row, so a row number leads to the stored name.
 */
#include "dialogs/Class_NeverShownEdit.h"

#include "core/Common.h"
#include "data/Class_NeverList.h"
#include "data/TextUtil.h"

#include <QAbstractButton>
#include <QListWidget>
#include <algorithm>

namespace {
constexpr int VisibleRows = 3;

bool Listed(const std::vector<std::string>& Names, const std::string& Name)
{
  return std::any_of(Names.begin(), Names.end(),
                     [&Name](const std::string& N) { return SameTextAZ(N, Name); });
}
} // namespace

TNeverShownEdit::TNeverShownEdit(QListWidget* List, QAbstractButton* ShowAgain, QObject* Parent)
    : QObject(Parent), FList(List), FButton(ShowAgain)
{
  const int Row = FList->fontMetrics().height() + 4;
  // With a font height of 16 and a frame of 1: 3 * 20 + 2 + 2 = 64 pixels.
  FList->setFixedHeight(VisibleRows * Row + 2 * FList->frameWidth() + 2);
  connect(FButton, &QAbstractButton::clicked, this, &TNeverShownEdit::ShowAgainClick);
  connect(FList, &QListWidget::itemSelectionChanged, this, &TNeverShownEdit::UpdateControls);
  Fill();
  UpdateControls();
}

void TNeverShownEdit::Fill()
{
  std::vector<std::string> Names;
  if (NeverList)
    for (int I = 0; I < NeverList->Count(); ++I)
      if (!Listed(FShowAgain, NeverList->Items(I)))
        Names.push_back(NeverList->Items(I));
  // Returning here keeps the user's selection; the count also catches rows the widget held before
  // the first fill.
  if (Names == FShown && FList->count() == static_cast<int>(Names.size()))
    return;
  FShown = std::move(Names);
  FList->clear();
  for (const std::string& Name : FShown) {
    auto* Item = new QListWidgetItem(QString::fromStdString(Name), FList);
    Item->setToolTip(Item->text());
  }
  UpdateControls();
}

void TNeverShownEdit::Apply()
{
  if (NeverList)
    for (const std::string& Name : FShowAgain)
      NeverList->Remove(Name);
  // Cleared before Fill, or a name added to NeverList again would stay hidden.
  FShowAgain.clear();
  Fill();
}

void TNeverShownEdit::UpdateControls()
{
  FButton->setEnabled(!FList->selectedItems().isEmpty());
}

void TNeverShownEdit::ShowAgainClick()
{
  for (const QListWidgetItem* Item : FList->selectedItems()) {
    const int Row = FList->row(Item);
    // Taken from FShown because the item's text may not keep bytes that are not UTF-8.
    if (Row >= 0 && Row < static_cast<int>(FShown.size()))
      FShowAgain.push_back(FShown[static_cast<size_t>(Row)]);
  }
  // Only after the loop: a refill deletes the items it walks.
  Fill();
}
